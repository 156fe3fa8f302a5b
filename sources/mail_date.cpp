#include "sources/mail_date.h"

#include "sources/gmime_support.h"
#include "sources/header_text.h"

#include <cstdio>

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
    int year = 0;
    int month = 0;
    int day = 0;
    g_date_time_get_ymd(moment, &year, &month, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", year, month, day,
                  g_date_time_get_hour(moment), g_date_time_get_minute(moment));
    date.text = text;
    g_date_time_unref(moment);
    return date;
}

} // namespace quorvane::sources
