/*
 * Keeps pages by index in a hash and their indexes in a recency list, oldest first: find() and
 * insert() move an index to the back, and trim() drops pages from the front until no more than the
 * capacity remain.
 */
#include "faxpagecache.h"

namespace qdfaxlist {

const FaxPage *FaxPageCache::find(int index)
{
    auto it = m_pages.constFind(index);
    if (it == m_pages.constEnd())
        return nullptr;
    m_recent.removeOne(index);
    m_recent.append(index);
    return &it.value();
}

const FaxPage *FaxPageCache::peek(int index) const
{
    auto it = m_pages.constFind(index);
    return it == m_pages.constEnd() ? nullptr : &it.value();
}

const FaxPage *FaxPageCache::insert(int index, FaxPage page)
{
    m_recent.removeOne(index);
    m_recent.append(index);
    m_pages.insert(index, std::move(page));
    trim();
    return peek(index);
}

void FaxPageCache::clear()
{
    m_pages.clear();
    m_recent.clear();
}

void FaxPageCache::setCapacity(int capacity)
{
    // At least two pages are always kept.
    m_capacity = qMax(capacity, 2);
    trim();
}

void FaxPageCache::trim()
{
    while (m_recent.size() > m_capacity)
        m_pages.remove(m_recent.takeFirst());
}

} // namespace qdfaxlist
