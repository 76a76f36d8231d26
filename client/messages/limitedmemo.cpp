#include "limitedmemo.h"

#include <algorithm>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qdmessages {

LimitedMemo::LimitedMemo(int maxLength, QWidget *parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    connect(document(), &QTextDocument::contentsChange, this, &LimitedMemo::contentsChanged);
}

void LimitedMemo::setFullText(const QString &text)
{
    m_programText = true;
    setPlainText(text);
    m_programText = false;
}

// What was just put in beyond the limit (or beyond the length before, for a longer text the
// program put in) is taken out again from the end of the insertion.
void LimitedMemo::contentsChanged(int position, int removed, int added)
{
    if (m_programText || added <= 0)
        return;
    const int length = document()->characterCount() - 1;
    const int before = length - added + removed;
    const int excess = length - std::max(m_maxLength, before);
    if (excess <= 0)
        return;
    const int cut = std::min(excess, added);
    QTextCursor cursor(document());
    cursor.setPosition(position + added - cut);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace qdmessages
