// The INI reader on arbitrary bytes: UTF-8 with or without BOM, UTF-16 with either BOM, broken
// encodings and line endings. Reading and re-writing an untouched document must give back the
// input byte for byte, a key just written must read back as written, and no other key changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/platform/ini/profile_file.h"

namespace {

struct Name {
    const char* section;
    const char* key;
};

const Name NAMES[] = {
    {"Config1", "K0"}, {"init", "CURCONFIG"}, {" Init ", "VER_SEL"}, {"中文", "键"}, {"A", "x"},
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t bufferSize = data[0] % 12;
    const Name& name = NAMES[(data[0] >> 4) % std::size(NAMES)];
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    ProfileDocument doc = ProfileDocument::Parse(std::string(bytes));
    Check(doc.Serialize() == bytes);
    for (const Name& n : NAMES) {
        std::string value = doc.Get(n.section, n.key, "default", bufferSize);
        Check(value.size() <= 4 * bufferSize);
        // A key found means its section is there.
        if (doc.Get(n.section, n.key, "\x01", 16) != "\x01")
            Check(doc.HasSection(n.section));
    }

    std::string before[std::size(NAMES)];
    for (size_t i = 0; i < std::size(NAMES); ++i)
        before[i] = doc.Get(NAMES[i].section, NAMES[i].key, "default", 64);
    if (!doc.Set(name.section, name.key, "v1"))
        return 0;
    ProfileDocument reread = ProfileDocument::Parse(doc.Serialize());
    Check(reread.FileEncoding() == doc.FileEncoding());
    Check(reread.Get(name.section, name.key, "", 16) == "v1");
    // A write changes its own key and nothing another reader sees.
    for (size_t i = 0; i < std::size(NAMES); ++i)
        if (&NAMES[i] != &name)
            Check(reread.Get(NAMES[i].section, NAMES[i].key, "default", 64) == before[i]);
    Check(reread.HasSection(name.section));
    return 0;
}
