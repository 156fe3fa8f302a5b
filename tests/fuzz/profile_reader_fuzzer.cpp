// Feeds arbitrary bytes to the profile reader as a settings file and checks what must hold for
// any file: reading keeps every byte, every read is bounded, a file in another form converts to
// valid code page 932, and what the store loads it saves so that it loads again unchanged.
#include "engine/texts/cp932.h"
#include "settings/profile_document.h"
#include "settings/profile_entries.h"
#include "settings/profile_text.h"
#include "settings/profile_text_form.h"
#include "settings/profile_values.h"
#include "settings/record_fields.h"
#include "settings/settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace quorvane;
using namespace quorvane::settings;

void Require(bool holds) {
    if (!holds)
        std::abort();
}

engine::ConversionSettings Load(const ProfileDocument& document) {
    engine::ConversionSettings record;
    RecordFields fields(record);
    LoadSettings(fields, document);
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProfileDocument document(bytes);
    Require(document.Bytes() == bytes);

    // The first line, split at its first "=" and "|", gives a section, a key and a value to
    // look up, cut and write.
    std::string_view first = bytes.substr(0, bytes.find('\n'));
    std::string_view section = first.substr(0, first.find('='));
    std::string_view rest = first.substr(std::min(first.size(), section.size() + 1));
    std::string_view key = rest.substr(0, rest.find('|'));
    std::string_view value = rest.substr(std::min(rest.size(), key.size() + 1));

    Require(document.Find(FoldProfileName(section), FoldProfileName(key)) ==
            document.Find(section, key));
    std::string cut = ReadProfileString(document, section, key, value, size % 300);
    Require(cut.size() < std::max<std::size_t>(size % 300, 1));

    std::string text = DecodeProfileText(value);
    Require(DecodeProfileText(EncodeProfileText(text)) == text);
    (void)ProfileCheckValue(value);

    ProfileDocument written = document;
    if (written.Set(section, key, value)) {
        Require(written.Find(section, key) == value);
        Require(ProfileDocument(written.Bytes()).Find(section, key) == value);
    }

    // A file in UTF-8 with a byte order mark or in UTF-16 becomes valid code page 932 text,
    // whatever its bytes; a code page 932 file stays byte for byte.
    ProfileTextForm form = DetectProfileTextForm(bytes);
    std::string converted = ProfileBytesAsCp932(bytes, form);
    if (form == ProfileTextForm::Cp932)
        Require(converted == bytes);
    else
        (void)engine::DecodeCp932(converted, [](unsigned char, std::string&) { std::abort(); });

    // Keep flags on, so that the header and footer come back too.
    engine::ConversionSettings loaded = Load(document);
    ProfileDocument saved = document;
    saved.Set("Settings", "HeadCheck", "1");
    saved.Set("Settings", "FutCheck", "1");
    engine::ConversionSettings copy = loaded;
    RecordFields fields(copy);
    SaveSettings(fields, saved);
    Require(Load(ProfileDocument(saved.Bytes())) == loaded);
    return 0;
}
