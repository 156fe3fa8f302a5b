/*
 * Strips a text/enriched body to its readable text in one pass, keeping nesting depths for nofill
 * and param, and hands the whole result to TextLines once, after the last byte.
 */
#include "sources/enriched_text.h"

#include <glib.h>

#include <string>

namespace quorvane::sources {

void AddEnrichedText(std::string_view enriched, TextLines& lines) {
    std::string text;
    text.reserve(enriched.size());
    // Nesting depths. An end command never takes either below zero, so a stray </nofill> or
    // </param> changes nothing.
    int nofill = 0;
    int param = 0;
    for (std::size_t i = 0; i < enriched.size();) {
        const char c = enriched[i];
        if (c == '<') {
            // "<<" is the escaped "<". Inside a parameter it is skipped like any other parameter
            // text.
            if (i + 1 < enriched.size() && enriched[i + 1] == '<') {
                if (param == 0)
                    text += '<';
                i += 2;
                continue;
            }
            const std::size_t close = enriched.find('>', i + 1);
            // An unclosed "<" and everything after it are kept as text, even inside a parameter.
            if (close == std::string_view::npos) {
                text += enriched.substr(i);
                break;
            }
            std::string_view command = enriched.substr(i + 1, close - i - 1);
            const bool ending = !command.empty() && command[0] == '/';
            if (ending)
                command.remove_prefix(1);
            // Matches the whole command name, ignoring ASCII case, so <NoFill> counts but
            // <nofillx> does not.
            auto is = [&](std::string_view name) {
                return command.size() == name.size() &&
                       g_ascii_strncasecmp(command.data(), name.data(), name.size()) == 0;
            };
            if (is("nofill"))
                nofill += ending ? (nofill > 0 ? -1 : 0) : 1;
            else if (is("param"))
                param += ending ? (param > 0 ? -1 : 0) : 1;
            // Unknown commands are dropped and change no state.
            i = close + 1;
            continue;
        }
        // Everything between <param> and </param> is discarded, line breaks included.
        if (param > 0) {
            ++i;
            continue;
        }
        if ((c == '\r' || c == '\n') && nofill == 0) {
            // A run of n line breaks: one blank when n is 1, else n - 1 line breaks.
            std::size_t breaks = 0;
            while (i < enriched.size() && (enriched[i] == '\r' || enriched[i] == '\n')) {
                // A CRLF pair counts as one break, and so does a lone CR or LF. For example
                // "\r\n\r\n\n" is three breaks and gives two '\n'.
                if (enriched[i] == '\r' && i + 1 < enriched.size() && enriched[i + 1] == '\n')
                    ++i;
                ++i;
                ++breaks;
            }
            if (breaks == 1)
                text += ' ';
            else
                text.append(breaks - 1, '\n');
            continue;
        }
        text += c;
        ++i;
    }
    // Lines are added only once, after the whole body is converted.
    lines.AddText(text);
}

} // namespace quorvane::sources
