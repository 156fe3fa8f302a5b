#include "sources/mail_date.h"

#include "sources/gmime_support.h"
#include "sources/header_text.h"

namespace quorvane::sources {

MailDate ReadMailDate(std::string_view value) {
    MailDate date;
    const std::string unfolded = UnfoldHeaderValue(value);
    if (unfolded.empty() || unfolded.size() > 1024 ||
        unfolded.find('\0') != std::string::npos)
        return date;
    EnsureGMime();
    GDateTime* moment = g_mime_utils_header_decode_date(unfolded.c_str());
    if (!moment)
        return date;
    date.readable = true;
    date.time = g_date_time_to_unix(moment);
    if (gchar* text = g_date_time_format(moment, "%Y/%m/%d %H:%M")) {
        date.text = text;
        g_free(text);
    }
    g_date_time_unref(moment);
    return date;
}

} // namespace quorvane::sources
