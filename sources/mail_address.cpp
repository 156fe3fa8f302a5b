/*
 * Reads the first mailbox of an unfolded address header by scanning for the first comma outside
 * quotes, parenthesised comments and angle brackets, then reading the text before it in one of two
 * forms: a display name followed by an address in angle brackets, or a bare address followed by a
 * parenthesised comment that is taken as the name. Trim drops spaces and tabs at both ends, and
 * Unquote strips one pair of surrounding double quotes.
 */
#include "sources/mail_address.h"

namespace quorvane::sources {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// `text` without the quotes around it, and with quoted pairs ("\"") read.
std::string Unquote(std::string_view text) {
    text = Trim(text);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::string(text);
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        // A backslash is read as a pair only when a character other than the closing quote follows
        // it, so `"a\"b"` gives a"b, while a backslash just before the closing quote is kept as it
        // stands.
        if (text[i] == '\\' && i + 2 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

} // namespace

Mailbox ReadFirstMailbox(std::string_view value) {
    // The first mailbox ends at a comma outside quotes, comments and angle brackets.
    bool quoted = false;
    // The nesting depth of parentheses; a ')' with none open is ignored.
    int comment = 0;
    bool angle = false;
    // The first '<' outside comments, where the angle address starts.
    std::size_t open = std::string_view::npos;
    std::size_t end = value.size();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            // Inside quotes a backslash skips the next character, so an escaped quote does not end
            // the quoted string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++comment;
        } else if (c == ')' && comment > 0) {
            --comment;
        } else if (comment == 0 && c == '<' && !angle) {
            angle = true;
            if (open == std::string_view::npos)
                open = i;
        } else if (c == '>') {
            angle = false;
        } else if (c == ',' && comment == 0 && !angle) {
            end = i;
            break;
        }
    }
    const std::string_view mailbox = value.substr(0, end);
    Mailbox result;
    if (open != std::string_view::npos && open < end) {
        result.name = Unquote(mailbox.substr(0, open));
        const std::size_t close = mailbox.find('>', open);
        result.address = Trim(mailbox.substr(
            open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
        return result;
    }
    // With no angle address, the address is what comes before the first '(', and the name is what
    // lies between that '(' and the last ')'. When no ')' follows the '(', the name runs to the
    // end of the mailbox.
    const std::size_t paren = mailbox.find('(');
    result.address = Trim(mailbox.substr(0, paren));
    if (paren != std::string_view::npos) {
        const std::size_t close = mailbox.rfind(')');
        result.name = Unquote(mailbox.substr(
            paren + 1, close == std::string_view::npos || close < paren ? std::string_view::npos
                                                                        : close - paren - 1));
    }
    return result;
}

} // namespace quorvane::sources
