/*
 * Puts the offset, in decimal and hex, before the message.
 */
#include "tools/import/MidiError.h"

#include <cstdio>

namespace songimport {

std::string MidiError::Text() const {
    char where[48];
    std::snprintf(where, sizeof where, "byte %zu (0x%zx): ", offset, offset);
    return where + message;
}

}  // namespace songimport
