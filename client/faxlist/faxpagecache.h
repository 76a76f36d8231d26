// The pages of the fax list kept in memory: the few most recently used, so scrolling back and
// forth costs no query while memory stays the same however long the list is.
#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

namespace qdfaxlist {

struct FaxPage {
    QList<QList<QVariant>> rows;   // the values of each row, in the query's column order
    bool failed = false;           // the page could not be read; not asked for again
};

class FaxPageCache
{
public:
    explicit FaxPageCache(int capacity) : m_capacity(qMax(capacity, 2)) {}

    // The page, now the most recently used; nullptr when it is not kept.
    const FaxPage *find(int index);
    // The page without touching its place; nullptr when it is not kept.
    const FaxPage *peek(int index) const;
    // Keeps the page, dropping the least recently used one when full.
    const FaxPage *insert(int index, FaxPage page);
    void clear();
    int size() const { return int(m_pages.size()); }
    int capacity() const { return m_capacity; }
    void setCapacity(int capacity);

private:
    void trim();

    int m_capacity;
    QHash<int, FaxPage> m_pages;
    QList<int> m_recent;   // least recently used first
};

} // namespace qdfaxlist
