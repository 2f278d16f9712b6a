// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as a recorded game, through the reader from the header to the end or the first fault.
//
// The reader must take every input to its end, a cut or a corrupt frame, and say so with a DemoError; it never
// crashes, never hangs and never allocates more than the file's own size. Each record is also checked against what
// the format allows, so a reader that hands out an impossible record is caught too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/demo_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sjoslag;
    auto fail = [](const char* what) {
        std::fprintf(stderr, "demo_fuzz: %s\n", what);
        std::abort();
    };
    try {
        DemoReader reader("input", std::vector<uint8_t>(data, data + size));
        // A record takes at least one byte, an empty yield two records, and a frame's Present none: the records
        // handed out can never be many more than twice the bytes plus the frames.
        size_t records = 0;
        for (;;) {
            const DemoRecord r = reader.Next();
            if (++records > 2 * size + 2) fail("more records than the bytes can hold");
            if (r.kind == DemoRecord::Kind::Key && (r.value < 0 || r.value > 255)) fail("a key beyond a byte");
            if (r.kind == DemoRecord::Kind::Typed && (r.value < INT16_MIN || r.value > INT16_MAX)) {
                fail("a typed character beyond 16 bits");
            }
            if ((r.kind == DemoRecord::Kind::Width || r.kind == DemoRecord::Kind::Height) &&
                (r.value < 0 || r.value > demo::MaxClientSide)) {
                fail("a client size no window can have");
            }
            if (r.kind == DemoRecord::Kind::End) {
                if (!r.digest) fail("an end without its digest");
                break;
            }
        }
        // Nothing may follow the end.
        try {
            reader.Peek();
            fail("a record after the end");
        } catch (const DemoError& e) {
            if (e.kind() != DemoError::Kind::Mismatch) fail("the end was not the end");
        }
    } catch (const DemoError&) {
    }
    return 0;
}
