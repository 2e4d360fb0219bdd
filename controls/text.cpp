/*
 * Copies text run by run, split at white space, and puts zero-width spaces only into runs that
 * measure wider than the given width.
 */
#include "controls/text.h"

#include <QFontMetrics>

namespace korvanne::controls {

QString BreakableWords(const QString& text, const QFontMetrics& metrics, int width) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace()) ++end;
        if (end == i) {
            out += text[i++];
            continue;
        }
        const QString word = text.mid(i, end - i);
        if (metrics.horizontalAdvance(word) <= width) {
            out += word;
        } else {
            for (qsizetype k = 0; k < word.size(); ++k) {
                // A break before a low surrogate would split a character stored as a surrogate
                // pair.
                if (k > 0 && !word[k].isLowSurrogate()) out += QChar(0x200B);
                out += word[k];
            }
        }
        i = end;
    }
    return out;
}

}  // namespace korvanne::controls
