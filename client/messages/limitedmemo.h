// A memo that takes at most a given number of characters from the user: typing stops at the
// limit and a paste keeps only what fits. A text the program puts in (a received message) is
// shown whole, even beyond the limit; the user may then only shorten it.
#pragma once

#include <QPlainTextEdit>

namespace qdmessages {

class LimitedMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    LimitedMemo(int maxLength, QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    // The program's text, whole.
    void setFullText(const QString &text);

private:
    void contentsChanged(int position, int removed, int added);

    int m_maxLength;
    bool m_programText = false;
};

} // namespace qdmessages
