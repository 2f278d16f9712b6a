// SPDX-License-Identifier: MIT
// A small tmpfs mounted for one test and unmounted whatever happens, for tests of a full disk (mounting needs root).
#pragma once

#include <unistd.h>
#if defined(__linux__)
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sjoslag::testing {

// A tmpfs of a few pages at a folder of its own in the temporary folder. Where it cannot be mounted (a test run
// without root; CI runs as root) nothing is, and Why() says so for the test to skip with. The destructor unmounts
// it (lazily, should a file still be open in it) and removes the folder, whether the test passed or not.
class SmallDisk {
public:
    explicit SmallDisk(int kibibytes) {
        std::string name = (std::filesystem::temp_directory_path() / "sjoslag-disk-XXXXXX").string();
        if (!::mkdtemp(name.data())) {
            why_ = std::string("cannot make a folder to mount on: ") + std::strerror(errno);
            return;
        }
        path_ = name;
#if !defined(__linux__)
        why_ = "a full disk here is a tmpfs that Linux mounts, and this system has none";  // the browser build, say
        return;
#else
        if (::geteuid() != 0) {
            why_ = "mounting a small tmpfs for a full disk needs root (CI runs the tests as root)";
            return;
        }
        const std::string options = "size=" + std::to_string(kibibytes) + "k,mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
#endif
    }
    ~SmallDisk() {
#if defined(__linux__)
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
#endif
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::filesystem::path& Path() const { return path_; }

    // Fills every page still free with a file of its own, so the next write that needs a new page fails.
    void Fill() const {
        std::ofstream fill(path_ / "fill", std::ios::binary | std::ios::app);
        const std::vector<char> page(4096, 'x');
        while (fill.write(page.data(), static_cast<std::streamsize>(page.size())) && fill.flush()) {
        }
    }

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace sjoslag::testing
