/*
 * Turns a Date header value into UTC seconds and a "YYYY/MM/DD HH:MM" text in the header's own
 * zone. ReadMailDate unfolds the value and tries ReadUsualDate, a strict reader of the common form
 * built on the small Reader cursor. Anything else goes to GMime's date reading. DaysFromCivil
 * gives the day count for both paths, and FourDigitYearBelow100 corrects GMime's result for years
 * written like "0001".
 */
#include "sources/mail_date.h"

#include "sources/gmime_support.h"
#include "sources/header_text.h"

#include <cstdio>

namespace quorvane::sources {
namespace {

// Days from 1970-01-01 to the date given (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, so that a leap day falls at the end of the year; January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Floor division by 400 that also holds for negative years.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Day of the year counted from March 1: for March 18 this gives (153 * 0 + 2) / 5 + 17 = 17.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant makes 1970-01-01 give 0: that date yields era 4, yearOfEra 369 and dayOfYear
    // 306, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// A cursor over the text. Each method moves past only what it matches and leaves at_ where it
// stops.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }
    // Digits read before a failure stay consumed, so a failed Number leaves the cursor moved.
    bool Number(std::size_t minDigits, std::size_t maxDigits, int& value) {
        std::size_t digits = 0;
        value = 0;
        while (at_ < text_.size() && digits < maxDigits && text_[at_] >= '0' && text_[at_] <= '9') {
            value = value * 10 + (text_[at_++] - '0');
            ++digits;
        }
        return digits >= minDigits;
    }
    bool Char(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::string_view Word() {
        const std::size_t start = at_;
        while (at_ < text_.size() && ((text_[at_] >= 'A' && text_[at_] <= 'Z') ||
                                      (text_[at_] >= 'a' && text_[at_] <= 'z')))
            ++at_;
        return text_.substr(start, at_ - start);
    }
    [[nodiscard]] std::string_view Rest() const { return text_.substr(at_); }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The form nearly every mailer writes, "Thu, 18 Mar 2010 15:21:01 +0900", read directly; false
// for anything else, which GMime's reading of dates is asked for.
bool ReadUsualDate(std::string_view text, MailDate& date) {
    constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    constexpr unsigned kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    Reader in(text);
    in.Blanks();
    // A weekday is recognised only by a comma as its fourth character; its letters are not
    // checked.
    if (in.Rest().size() > 3 && in.Rest()[3] == ',') {
        (void)in.Word();
        in.Char(',');
        in.Blanks();
    }
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int zone = 0;
    if (!in.Number(1, 2, day))
        return false;
    in.Blanks();
    const std::string_view monthName = in.Word();
    const std::size_t month = monthName.size() == 3 ? kMonths.find(monthName) : std::string::npos;
    // The month names are searched in one joined string, so a match must start on a multiple of 3;
    // "anF" is found at 1 and rejected. The match is case-sensitive.
    if (month == std::string::npos || month % 3 != 0)
        return false;
    in.Blanks();
    if (!in.Number(4, 4, year))
        return false;
    in.Blanks();
    if (!in.Number(2, 2, hour) || !in.Char(':') || !in.Number(2, 2, minute))
        return false;
    // Seconds are optional, but a colon must be followed by two digits.
    if (in.Char(':') && !in.Number(2, 2, second))
        return false;
    in.Blanks();
    const bool east = in.Char('+');
    // Only a numeric zone is read here; a value such as "GMT" falls through to GMime.
    if (!east && !in.Char('-'))
        return false;
    if (!in.Number(4, 4, zone))
        return false;
    in.Blanks();
    const std::string_view rest = in.Rest();
    // Only a parenthesised comment may follow the zone.
    if (!rest.empty() && (rest.front() != '(' || rest.back() != ')'))
        return false;
    const unsigned monthNumber = static_cast<unsigned>(month / 3 + 1);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table allows February 29, and the leap test rejects it in other years.
    if (day < 1 || static_cast<unsigned>(day) > kMonthDays[monthNumber - 1] ||
        (monthNumber == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59 ||
        zone % 100 > 59)
        return false;
    // For "18 Mar 2010 15:21:01 +0900", the offset is 32400 and there are 14686 days, so the time
    // is 1268870400 + 55261 - 32400 = 1268893261.
    const std::int64_t offset = (zone / 100 * 3600 + zone % 100 * 60) * (east ? 1 : -1);
    date.readable = true;
    date.time = DaysFromCivil(year, monthNumber, static_cast<unsigned>(day)) * 86400 + hour * 3600 +
                minute * 60 + second - offset;
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%04d/%02u/%02d %02d:%02d", year, monthNumber, day,
                  hour, minute);
    date.text = formatted;
    return true;
}

// The year `text` writes with four digits when it is below 100 ("0001"), or -1. GMime takes
// such a year for a two-digit one and reads it as 2001.
int FourDigitYearBelow100(std::string_view text) {
    const auto digit = [text](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    for (std::size_t at = 0; at + 4 <= text.size(); ++at) {
        // A start inside a longer number, or just after a sign, is skipped, so a zone such as
        // "+0009" is not taken for a year.
        if (at > 0 && (digit(at - 1) || text[at - 1] == '+' || text[at - 1] == '-'))
            continue;
        // The four characters must be "00" and two more digits, followed by neither a digit nor a
        // colon. For example, "1 Jan 0001 10:00" gives 1.
        if (text[at] != '0' || text[at + 1] != '0' || !digit(at + 2) || !digit(at + 3) ||
            digit(at + 4) || (at + 4 < text.size() && text[at + 4] == ':'))
            continue;
        return (text[at + 2] - '0') * 10 + (text[at + 3] - '0');
    }
    return -1;
}

} // namespace

MailDate ReadMailDate(std::string_view value) {
    MailDate date;
    const std::string unfolded = UnfoldHeaderValue(value);
    // Values longer than 1024 bytes, and values with a NUL byte, are not read; a NUL would cut the
    // C string passed to GMime.
    if (unfolded.empty() || unfolded.size() > 1024 || unfolded.find('\0') != std::string::npos)
        return date;
    if (ReadUsualDate(unfolded, date))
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
    const int written = FourDigitYearBelow100(unfolded);
    // The correction applies only when GMime's year ends in the written digits and is 1900 or
    // later, that is, when "0001" was read as 2001. The time is then rebuilt from the fields with
    // GMime's offset.
    if (written >= 0 && year % 100 == written && year >= 1900) {
        year = written;
        // GMime gives the offset in microseconds; dividing gives seconds.
        const std::int64_t offset = g_date_time_get_utc_offset(moment) / G_TIME_SPAN_SECOND;
        date.time = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                        86400 +
                    g_date_time_get_hour(moment) * 3600 + g_date_time_get_minute(moment) * 60 +
                    g_date_time_get_second(moment) - offset;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", year, month, day,
                  g_date_time_get_hour(moment), g_date_time_get_minute(moment));
    date.text = text;
    g_date_time_unref(moment);
    return date;
}

} // namespace quorvane::sources
