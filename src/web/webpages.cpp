/*
 * Builds the server's HTML pages as UTF-8 bytes: each public function composes a body and passes
 * it to page(), which adds the head, the club's header, the member's navigation once someone is
 * signed in, and any message from the Frame. Text from the data files or the member goes through
 * esc before entering the markup, while helpers such as rowState and bookingFields return markup
 * their callers insert unchanged. Every POST form carries the Frame's csrf token in a hidden
 * field. Links to /sheet with a time select that row, which brings up the book or change form.
 */
#include "web/webpages.h"

#include "data/conventions.h"
#include "teesheet/carts.h"

#include <algorithm>

namespace WebPages {

namespace {

QString esc(const QString& text)
{
    // toHtmlEscaped turns <, >, & and " into entities, which covers the double-quoted attributes
    // written here.
    return text.toHtmlEscaped();
}

QString courseName(const Frame& frame, int course)
{
    // Course 2 reads the second stored name and any other number the first; a blank name falls
    // back to "Course 1" or "Course 2".
    const QString name = trimBlanks(frame.courseNames[course == 2 ? 1 : 0]);
    return name.isEmpty() ? QStringLiteral("Course %1").arg(course) : name;
}

QString hidden(const QString& name, const QString& value)
{
    // The value is escaped but the name is put in as given; callers pass fixed names.
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, esc(value));
}

QString csrfInput(const Frame& frame)
{
    return hidden(QStringLiteral("csrf"), QString::fromLatin1(frame.csrf));
}

QByteArray page(const Frame& frame, const QString& title, const QString& content)
{
    // Both placeholders are filled in one arg call, so a title or club name that itself holds %1
    // or %2 is not substituted again; the title shows in the browser tab and as the h2.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                                  "<title>%1 - %2</title><link rel=\"stylesheet\" href=\"/style.css\">"
                                  "</head><body><header><h1>%2</h1>")
                       .arg(esc(title), esc(trimBlanks(frame.clubName)));
    if (!frame.memberName.isEmpty()) {
        // Sign-out is a POST form rather than a link, so it carries the csrf field like the other
        // forms.
        html += QStringLiteral("<nav><span id=\"member\">%1</span> <a href=\"/days\">Days</a> "
                               "<a href=\"/mine\">My bookings</a> "
                               "<form method=\"post\" action=\"/signout\" class=\"inline\">%2"
                               "<button type=\"submit\" id=\"signout\">Sign out</button></form></nav>")
                    .arg(esc(frame.memberName), csrfInput(frame));
    }
    html += QStringLiteral("</header><main><h2>%1</h2>").arg(esc(title));
    if (!frame.message.isEmpty())
        html += QStringLiteral("<p class=\"message\" id=\"message\" role=\"alert\">%1</p>")
                    .arg(esc(frame.message));
    html += content + QStringLiteral("</main></body></html>\n");
    return html.toUtf8();
}

QString sheetLink(int course, qint32 day, const QString& time = QString())
{
    // Separators are written as &amp; because the link goes into an href; a time is appended as
    // given, and callers add &amp;free=1 themselves.
    QString link = QStringLiteral("/sheet?course=%1&amp;date=%2").arg(course).arg(dateParameter(day));
    if (!time.isEmpty())
        link += QStringLiteral("&amp;time=") + time;
    return link;
}

QString numberSelect(const QString& name, int from, int to, int chosen)
{
    // Lists from through to inclusive and marks the option equal to chosen; if chosen lies outside
    // the range, no option is marked. The name doubles as the id.
    QString html = QStringLiteral("<select name=\"%1\" id=\"%1\">").arg(name);
    for (int n = from; n <= to; ++n)
        html += QStringLiteral("<option%1>%2</option>")
                    .arg(n == chosen ? QStringLiteral(" selected") : QString())
                    .arg(n);
    return html + QStringLiteral("</select>");
}

// The fields of a booking, as /book and /change take them: only the choices
// the rules allow, and the booking's own values or what was typed.
QString bookingFields(const Frame& frame, const HomeBooking::Sheet& sheet, const HomeBooking::Row& row,
                      const HomeBooking::Form* typed)
{
    const bool yours = row.state == HomeBooking::Row::State::Yours;
    const HomeBooking::Choices choices = HomeBooking::choicesFor(sheet, row);
    QString html = csrfInput(frame) + hidden(QStringLiteral("course"), QString::number(sheet.course)) +
                   hidden(QStringLiteral("date"), dateParameter(sheet.day)) +
                   hidden(QStringLiteral("time"), row.time);
    // A typed form wins over the booking's own values, and a new booking starts at 4. The players
    // range runs from fewestPlayers to 4, stretched to include the value shown: fewestPlayers 2
    // with 4 players gives 2 to 4, a held booking of 6 gives 2 to 6, and a typed 1 gives 1 to 4.
    const int players = typed ? typed->players : yours ? row.players : 4;
    // A value typed or held that is no longer a choice is still shown as
    // it is, never silently replaced by another.
    html += QStringLiteral("<label>Players %1</label>")
                .arg(numberSelect(QStringLiteral("players"),
                                  std::clamp(std::min(choices.fewestPlayers, players), 1, 4),
                                  std::clamp(players, 4, 9), players));
    if (sheet.cartsAllowed) {
        const int carts = typed ? typed->carts : yours ? row.carts : 0;
        // Carts run from 0 to mostCarts, or to the carts held if more: mostCarts 0 with 1 cart
        // held still gives 0 to 1. The note shows only when there is neither.
        if (choices.mostCarts > 0 || carts > 0) {
            html +=
                QStringLiteral("<label>Carts %1</label>")
                    .arg(numberSelect(QStringLiteral("carts"), 0, std::max(choices.mostCarts, carts), carts));
        } else {
            html += QStringLiteral("<p class=\"note\" id=\"nocarts\">No carts are free that day.</p>");
        }
    }
    html += QStringLiteral("<p class=\"note\">Name the players with you; leave the boxes of players who are "
                           "not coming empty.</p>");
    for (int player = 2; player <= 4; ++player) {
        // Players 2 to 4 sit at places 0 to 2 of names and partners.
        const auto place = static_cast<size_t>(player - 2);
        const QString name = typed ? typed->names[place] : yours ? row.partners[place] : QString();
        html += QStringLiteral("<label>Player %1 <input name=\"name%1\" id=\"name%1\" maxlength=\"15\" "
                               "autocapitalize=\"characters\" value=\"%2\"></label>")
                    .arg(player)
                    .arg(esc(name));
    }
    // Only a typed form can check the box; otherwise it starts unchecked, for a held booking too.
    html += QStringLiteral("<label class=\"check\"><input type=\"checkbox\" name=\"nine\" id=\"nine\" "
                           "value=\"1\"%1> 9 holes</label>")
                .arg(typed && typed->nineHole ? QStringLiteral(" checked") : QString());
    return html;
}

// Every piece of data is escaped here, because the sheet, booking and cancel pages insert the
// result unchanged.
QString rowState(const HomeBooking::Row& row, const QString& memberClass)
{
    using State = HomeBooking::Row::State;
    switch (row.state) {
    case State::Free:
        // Only free rows read differently once past; other past rows keep their text and are
        // greyed by the past class.
        return row.past ? QStringLiteral("Gone by") : QStringLiteral("Free");
    case State::Taken:
        return QStringLiteral("Taken");
    case State::Restricted:
        // The terminal marks these "R": the time is closed to the member's class.
        return memberClass.isEmpty() ? QStringLiteral("Not open to your class")
                                     : QStringLiteral("Not open to %1").arg(esc(memberClass));
    case State::Event:
        return QStringLiteral("Event: ") + esc(trimBlanks(row.eventName));
    case State::Yours: {
        QString text = QStringLiteral("Yours: %1 players").arg(row.players);
        if (row.carts > 0)
            text += row.carts == 1 ? QStringLiteral(", 1 cart") : QStringLiteral(", %1 carts").arg(row.carts);
        return text + QStringLiteral(" - ") + esc(row.names.join(QStringLiteral(", ")));
    }
    }
    // Reached only for a value outside the enum, giving an empty cell.
    return QString();
}

// These names match the tr.free, tr.taken, tr.restricted, tr.event and tr.yours rules in
// styleSheet.
QString rowClass(const HomeBooking::Row& row)
{
    using State = HomeBooking::Row::State;
    switch (row.state) {
    case State::Free:
        return QStringLiteral("free");
    case State::Taken:
        return QStringLiteral("taken");
    case State::Restricted:
        return QStringLiteral("restricted");
    case State::Event:
        return QStringLiteral("event");
    case State::Yours:
        return QStringLiteral("yours");
    }
    return QString();
}

QString bookingQuery(int course, qint32 day, const QString& time)
{
    // The time is escaped here because the whole query goes into an href.
    return QStringLiteral("course=%1&amp;date=%2&amp;time=%3").arg(course).arg(dateParameter(day), esc(time));
}

// The first step of a cancellation: a page that asks, so one stray tap
// cancels nothing.
QString cancelLink(int course, qint32 day, const QString& time)
{
    return QStringLiteral("<a class=\"danger\" href=\"/cancel?%1\">Cancel booking</a>")
        .arg(bookingQuery(course, day, time));
}

} // namespace

// Dates in links and hidden fields are all written through dayNumberToDateText, so this file uses
// one form for them.
QString dateParameter(qint32 day)
{
    return dayNumberToDateText(day);
}

QByteArray signIn(const Frame& frame)
{
    // The csrf field is on this form too, before anyone is signed in; the maxlengths bound only
    // what the browser lets be typed.
    const QString content =
        QStringLiteral("<form method=\"post\" action=\"/signin\" class=\"stack\">%1"
                       "<label>Member number <input name=\"member\" id=\"member\" inputmode=\"numeric\" "
                       "autocomplete=\"username\" maxlength=\"5\" required></label>"
                       "<label>Password <input type=\"password\" name=\"password\" id=\"password\" "
                       "autocomplete=\"current-password\" maxlength=\"128\" required></label>"
                       "<button type=\"submit\" id=\"signin\">Sign in</button></form>"
                       "<p>The desk gives you your first password.</p>")
            .arg(csrfInput(frame));
    return page(frame, QStringLiteral("Sign in"), content);
}

QByteArray days(const Frame& frame, const std::vector<qint32>& days)
{
    QString content;
    // An empty list still gets its message followed by an empty ul.
    if (days.empty())
        content = QStringLiteral("<p>No day can be booked now.</p>");
    content += QStringLiteral("<ul class=\"days\">");
    for (const qint32 day : days) {
        // Each day links to the sheets of both course 1 and course 2.
        content += QStringLiteral(
                       "<li><span class=\"date\">%1</span> <a href=\"%2\">%3</a> <a href=\"%4\">%5</a></li>")
                       .arg(esc(longDateText(day)), sheetLink(1, day), esc(courseName(frame, 1)),
                            sheetLink(2, day), esc(courseName(frame, 2)));
    }
    content += QStringLiteral("</ul>");
    return page(frame, QStringLiteral("Days you may book"), content);
}

QByteArray sheet(const Frame& frame, const HomeBooking::Sheet& sheet, const SheetView& view)
{
    using State = HomeBooking::Row::State;
    // A chosen row that has gone by gets no form, as if nothing were chosen.
    const HomeBooking::Row* chosen = view.chosen && !view.chosen->past ? view.chosen : nullptr;
    QString content = QStringLiteral("<p class=\"day\">%1, %2</p>")
                          .arg(esc(courseName(frame, sheet.course)), esc(longDateText(sheet.day)));
    if (sheet.cartsAllowed)
        content += QStringLiteral("<p>Carts free: <span id=\"cartsleft\">%1</span></p>")
                       .arg(std::max(0, sheet.cartsLeft));
    // Only a free row gets the book form, and only one's own row the change form with its cancel
    // link; taken, restricted and event rows get neither.
    if (chosen && chosen->state == State::Free) {
        content +=
            QStringLiteral("<form method=\"post\" action=\"/book\" class=\"stack\" id=\"bookform\">"
                           "<h3>Book %1</h3>%2<button type=\"submit\" id=\"book\">Book</button></form>")
                .arg(esc(chosen->time), bookingFields(frame, sheet, *chosen, view.typed));
    } else if (chosen && chosen->state == State::Yours) {
        content += QStringLiteral(
                       "<form method=\"post\" action=\"/change\" class=\"stack\" id=\"changeform\">"
                       "<h3>Your booking at %1</h3>%2<button type=\"submit\" id=\"change\">Change</button>"
                       "</form><p>%3</p>")
                       .arg(esc(chosen->time), bookingFields(frame, sheet, *chosen, view.typed),
                            cancelLink(sheet.course, sheet.day, chosen->time));
    }
    const QString allLink = sheetLink(sheet.course, sheet.day);
    // The filter link toggles free=1: in free-only mode it points back to all times, otherwise it
    // adds the flag.
    content +=
        view.freeOnly
            ? QStringLiteral("<p class=\"filter\">Free times only. <a id=\"alltimes\" href=\"%1\">Show "
                             "all times</a></p>")
                  .arg(allLink)
            : QStringLiteral("<p class=\"filter\"><a id=\"freetimes\" href=\"%1&amp;free=1\">Show "
                             "free times only</a></p>")
                  .arg(allLink);
    content += QStringLiteral("<table class=\"sheet\"><thead><tr><th>Time</th><th></th></tr></thead><tbody>");
    int shown = 0;
    for (const HomeBooking::Row& row : sheet.rows) {
        // Open means bookable or changeable now: not past, and free or one's own. Free-only mode
        // skips every other row, and only open rows get a time link, which keeps free=1 so that
        // choosing a time does not drop the filter.
        const bool open = !row.past && (row.state == State::Free || row.state == State::Yours);
        if (view.freeOnly && !open)
            continue;
        ++shown;
        QString link = sheetLink(sheet.course, sheet.day, row.time);
        if (view.freeOnly)
            link += QStringLiteral("&amp;free=1");
        const QString time =
            open ? QStringLiteral("<a href=\"%1\">%2</a>").arg(link, esc(row.time)) : esc(row.time);
        // The five strings fill %1 to %5 in order, so a past free row gets class "free past",
        // which styleSheet greys.
        content += QStringLiteral("<tr class=\"%1%5\" data-time=\"%2\"><td>%3</td><td>%4</td></tr>")
                       .arg(rowClass(row), esc(row.time), time, rowState(row, sheet.memberClass),
                            row.past ? QStringLiteral(" past") : QString());
    }
    content += QStringLiteral("</tbody></table>");
    // The nofree note needs both the filter and no row shown; the full list of an empty day shows
    // an empty table instead.
    if (view.freeOnly && shown == 0)
        content += QStringLiteral("<p id=\"nofree\">No time is free on this day.</p>");
    return page(frame, QStringLiteral("Tee sheet"), content);
}

QByteArray mine(const Frame& frame, const std::vector<HomeBooking::Booking>& bookings)
{
    QString content;
    if (bookings.empty())
        content += QStringLiteral("<p id=\"nobookings\">You have no coming bookings.</p>");
    content += QStringLiteral("<ul class=\"bookings\">");
    for (const HomeBooking::Booking& booking : bookings) {
        // The first arg fills %1 with the course number and the six strings fill %2 to %7 in
        // order; rowState gets no class name here.
        content +=
            QStringLiteral("<li class=\"booking\" data-course=\"%1\" data-date=\"%2\" data-time=\"%3\">"
                           "<span class=\"date\">%4</span> %5 <b>%6</b> %7")
                .arg(booking.course)
                .arg(dateParameter(booking.day), esc(booking.row.time), esc(longDateText(booking.day)),
                     esc(courseName(frame, booking.course)), esc(booking.row.time),
                     rowState(booking.row, QString()));
        // Change links to the sheet with this time chosen, which brings up the change form there;
        // a booking that is not changeable gets neither link.
        if (booking.changeable) {
            content += QStringLiteral(" <a href=\"%1\">Change</a> ")
                           .arg(sheetLink(booking.course, booking.day, booking.row.time)) +
                       cancelLink(booking.course, booking.day, booking.row.time);
        }
        content += QStringLiteral("</li>");
    }
    content += QStringLiteral("</ul>");
    // In the browser the new passwords need 8 to 128 characters; this markup only bounds their
    // length.
    content +=
        QStringLiteral("<form method=\"post\" action=\"/password\" class=\"stack\" id=\"passwordform\">"
                       "<h3>Change your password</h3>%1"
                       "<label>Password now <input type=\"password\" name=\"current\" id=\"current\" "
                       "autocomplete=\"current-password\" maxlength=\"128\" required></label>"
                       "<label>New password <input type=\"password\" name=\"password\" id=\"newpassword\" "
                       "autocomplete=\"new-password\" minlength=\"8\" maxlength=\"128\" required></label>"
                       "<label>New password again <input type=\"password\" name=\"password2\" "
                       "id=\"newpassword2\" autocomplete=\"new-password\" minlength=\"8\" maxlength=\"128\" "
                       "required></label>"
                       "<button type=\"submit\" id=\"changepassword\">Change password</button></form>")
            .arg(csrfInput(frame));
    return page(frame, QStringLiteral("My bookings"), content);
}

QByteArray confirmCancel(const Frame& frame, const HomeBooking::Booking& booking)
{
    // The second step of a cancellation: the form posts to /cancel with confirmed=yes and the
    // booking's course, date and time, while the keep link returns to /mine without posting.
    const QString content =
        QStringLiteral("<p id=\"question\">Cancel your booking on %1, %2 at <b>%3</b>: %4?</p>"
                       "<form method=\"post\" action=\"/cancel\" class=\"stack\" id=\"cancelform\">%5%6%7%8"
                       "<input type=\"hidden\" name=\"confirmed\" value=\"yes\">"
                       "<button type=\"submit\" class=\"danger\" id=\"confirmcancel\">Yes, cancel it</button>"
                       "</form><p><a id=\"keep\" href=\"/mine\">No, keep it</a></p>")
            .arg(esc(longDateText(booking.day)), esc(courseName(frame, booking.course)),
                 esc(booking.row.time), rowState(booking.row, QString()), csrfInput(frame),
                 hidden(QStringLiteral("course"), QString::number(booking.course)),
                 hidden(QStringLiteral("date"), dateParameter(booking.day)),
                 hidden(QStringLiteral("time"), booking.row.time));
    return page(frame, QStringLiteral("Cancel booking"), content);
}

QByteArray error(const Frame& frame, const QString& title, const QString& text)
{
    // The text is escaped here; page escapes the title.
    return page(
        frame, title,
        QStringLiteral("<p class=\"error\">%1</p><p><a href=\"/\">Start again</a></p>").arg(esc(text)));
}

QByteArray styleSheet()
{
    // Styles for the classes and ids this file writes, such as the row classes from rowClass and
    // tr.past for rows that have gone by.
    return QByteArrayLiteral(
        "body{font-family:'Liberation Sans',Arial,sans-serif;margin:0;background:#f4f6f2;color:#1b1b1b}"
        "header{background:#2f5d34;color:#fff;padding:.5em 1em}header h1{font-size:1.2em;margin:.2em 0}"
        "nav{display:flex;flex-wrap:wrap;gap:.8em;align-items:center}nav a{color:#fff}"
        "main{max-width:40em;margin:0 auto;padding:.5em 1em}h2{font-size:1.1em}"
        ".message{background:#fff3c4;border:1px solid #c9a400;padding:.5em}"
        ".error{color:#8a1010}.inline{display:inline}"
        ".stack{display:flex;flex-direction:column;gap:.5em;margin:1em 0;max-width:22em}"
        ".stack label{display:flex;justify-content:space-between;gap:.5em}.stack "
        "label.check{justify-content:flex-start}"
        "input,select,button{font-size:1em;padding:.3em}button{cursor:pointer}"
        ".danger{color:#8a1010}.note{font-size:.9em;color:#444;margin:0}tr.past{color:#999}"
        "table.sheet{border-collapse:collapse;width:100%}table.sheet td{border-bottom:1px solid #ccd;"
        "padding:.3em .4em}tr.free td:first-child a{font-weight:bold}tr.taken{color:#777}"
        "tr.restricted,tr.event{background:#eee}tr.yours{background:#dff0d8}"
        "ul.days,ul.bookings{list-style:none;padding:0}ul.days li,ul.bookings li{padding:.4em 0;"
        "border-bottom:1px solid #ccd}ul.days a{margin-right:.8em}.date{display:block;font-weight:bold}\n");
}

} // namespace WebPages
