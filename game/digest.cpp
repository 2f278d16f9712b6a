// SPDX-License-Identifier: MIT
// The digest of the game's state, walked field by field through the one list of its fields.
#include "game/digest.h"

#include <array>
#include <string>
#include <type_traits>

#include "game/state_fields.h"

namespace sjoslag {

namespace {

template <class T>
inline constexpr bool IsArray = false;
template <class T, size_t N>
inline constexpr bool IsArray<std::array<T, N>> = true;

class Fnv1a {
public:
    uint64_t value = 14695981039346656037ull;

    void Bytes(const void* data, size_t length) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < length; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }

    // Numbers and flags by their bits, a fixed size per type, so no two fields can run into each other; a text by
    // its length and bytes; an array slot by slot, every slot, in use or not (a reused slot keeps its old data);
    // a record field by field.
    template <class T>
    void Add(const T& item) {
        if constexpr (std::is_arithmetic_v<T>) {
            Bytes(&item, sizeof item);
        } else if constexpr (std::is_same_v<T, std::string>) {
            Add(static_cast<uint64_t>(item.size()));
            Bytes(item.data(), item.size());
        } else if constexpr (IsArray<T>) {
            for (const auto& slot : item) Add(slot);
        } else {
            std::apply([this](const auto&... field) { (this->Add(field), ...); }, Fields(item));
        }
    }
};

}  // namespace

uint64_t RecordDigest(const GameState& state) {
    Fnv1a h;
    h.Add(state);
    return h.value;
}

}  // namespace sjoslag
