#pragma once

#include "settings/profile_document.h"
#include "settings/profile_text_form.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quorvane::settings {

// Profile files on disk. Every operation opens the file for itself and closes it at its end;
// nothing is cached between operations.

// Where a profile file of the given name lies. A name without a "/" is a bare file name and
// lies in the program's folder of profile files, $XDG_CONFIG_HOME/Quorvane/ ($HOME/.config/
// Quorvane/ when XDG_CONFIG_HOME is unset, empty or not absolute), never in the working
// folder. Any other name is the path itself. Returns an empty path when no folder can be
// found for a bare name (no usable XDG_CONFIG_HOME and no home folder) or the name is empty.
//   "Quorvane.INI"  ->  "$XDG_CONFIG_HOME/Quorvane/Quorvane.INI"
//   "/home/a/special.ini"  ->  itself          "./special.ini"  ->  itself
[[nodiscard]] std::filesystem::path ResolveProfilePath(std::string_view fileName);

enum class ProfileFileState {
    Loaded,     // the file was read
    Missing,    // there is no such file (or its folder is missing or not a folder)
    Unreadable, // the file exists but could not be read (rights, a read error, more than
                // 64 MiB, which no settings file comes near, or not a regular file: a folder,
                // a FIFO, a device or a socket, which is never opened for reading)
};

// How a profile file was found.
struct ProfileFileStatus {
    ProfileFileState state = ProfileFileState::Missing;
    int error = 0; // the errno behind Missing or Unreadable (EINVAL: not a regular file)
    ProfileTextForm form = ProfileTextForm::Cp932; // the form the file's text was found in
};

struct LoadedProfile : ProfileFileStatus {
    ProfileDocument document; // empty unless state is Loaded; always code page 932
};

// The reason behind `error` of a status or a write, for messages: the system's text, except
// for EINVAL, which these operations give for a file that is not a regular file.
//   ENOENT  ->  "No such file or directory"        EINVAL  ->  "not a regular file"
[[nodiscard]] std::string ProfileFileReason(int error);

// The outcome of a write to a profile file: true on success; on failure the system's reason
// (an errno value), so that the window can tell the user which file was not saved and why.
struct ProfileWrite {
    int error = 0; // 0 when the file was written

    [[nodiscard]] static ProfileWrite Failed(int reason) { return {reason != 0 ? reason : EIO}; }
    explicit operator bool() const { return error == 0; }
};

// Reads the profile file `fileName` (resolved by ResolveProfilePath). Only a regular file is
// read, and its open never waits: a FIFO or a device named by mistake is Unreadable at once
// instead of holding the program up or feeding it without end. A file in UTF-8 with a byte
// order mark or in UTF-16 is read as the text it holds (see ProfileBytesAsCp932) and `form`
// says so; a later save writes it in code page 932.
[[nodiscard]] LoadedProfile LoadProfileFile(std::string_view fileName);

// Replaces the profile file `fileName` with `document`, creating its folder as needed. The
// new content goes to a temporary file in the same folder, which is then renamed over the old
// file, so the file is always either the old one or the new one, whole. A symbolic link is
// followed and its target replaced; the old file's permission bits are kept. Fails, with the
// reason and leaving any old file as it was, when the file cannot be written: the folder cannot
// be made or written, the file is not writable for this user, or a write fails.
[[nodiscard]] ProfileWrite SaveProfileFile(std::string_view fileName, const ProfileDocument& document);

// Loads the profile file `fileName`, lets `change` edit it, and saves it as SaveProfileFile
// does. A file that exists but cannot be read is never replaced: that would lose whatever it
// holds. Fails when `change` returns false (ECANCELED) or the file cannot be read or written.
//   UpdateProfileFile("Quorvane.INI", [](ProfileDocument& d) { return d.Set("A", "k", "v"); });
[[nodiscard]] ProfileWrite UpdateProfileFile(std::string_view fileName,
                                     const std::function<bool(ProfileDocument&)>& change);

// The read operation of profile files: the value of `key` in `section` of `fileName`, or
// `defaultValue` when the file, the section or the key is missing. An entry with an empty
// value gives the empty text. Of a value, or of the default, at most size - 1 bytes come back;
// a cut inside a double-byte character drops its lead byte. Section and key match without
// regard to letter case. All texts are code page 932 bytes.
//   "[TextFile]\r\nFileSepText=<HR SIZE=8>\r\n": ("textfile", "FILESEPTEXT", "x", 256) -> "<HR SIZE=8>"
[[nodiscard]] std::string GetPrivateProfileStringA(std::string_view section, std::string_view key,
                                                   std::string_view defaultValue, std::size_t size,
                                                   std::string_view fileName);

// The write operation of profile files: sets `key` in `section` of `fileName` to `value`,
// replacing an existing entry in place, or adding the entry at the end of its section, the
// section at the end of the file, and the file and its folder, as needed. Every other line of
// the file stays byte for byte. Writing the empty text leaves the entry present and empty.
// Returns false and leaves the file as it was when the entry cannot be stored (see
// ProfileDocument::Set), the existing file cannot be read, or the file cannot be written
// (see SaveProfileFile). All texts are code page 932 bytes.
bool WritePrivateProfileStringA(std::string_view section, std::string_view key,
                                std::string_view value, std::string_view fileName);

} // namespace quorvane::settings
