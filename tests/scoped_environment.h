// SPDX-License-Identifier: MIT
// An environment variable set for the life of an object, for tests that start SDL on a chosen driver.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace sjoslag::testing {

// setenv and unsetenv, also where the C library has only _putenv_s (Windows: an empty value removes the variable).
inline void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

// Sets an environment variable (or unsets it, for a null value) and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        SetVariable(name, value);
    }
    ~ScopedEnvironment() {
        SetVariable(name_.c_str(), old_ ? old_->c_str() : nullptr);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace sjoslag::testing
