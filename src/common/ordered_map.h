#pragma once
// A small map that keeps its entries in insertion order: key maps, parameter
// maps and defaults are shown, saved and walked in that order.
#include <QList>
#include <QString>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

template <typename K, typename V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const auto &e : entries)
            insert(e.first, e.second);
    }

    bool contains(const K &key) const { return indexOf(key) >= 0; }

    // The value stored under the key, or nothing: a missing entry is never a
    // default-made value.
    std::optional<V> value(const K &key) const
    {
        const qsizetype i = indexOf(key);
        if (i < 0)
            return std::nullopt;
        return m_entries[size_t(i)].second;
    }
    V valueOr(const K &key, const V &fallback) const
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? fallback : m_entries[size_t(i)].second;
    }
    // Pointer to the stored value, nullptr when the key is absent.
    const V *find(const K &key) const
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &m_entries[size_t(i)].second;
    }
    V *find(const K &key)
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &m_entries[size_t(i)].second;
    }

    // Replaces the value of an existing key in place, or appends a new entry.
    void insert(const K &key, const V &value)
    {
        if (V *v = find(key))
            *v = value;
        else
            m_entries.emplace_back(key, value);
    }
    // Removes the entry; reports whether there was one.
    bool remove(const K &key)
    {
        const qsizetype i = indexOf(key);
        if (i < 0)
            return false;
        m_entries.erase(m_entries.begin() + i);
        return true;
    }
    void clear() { m_entries.clear(); }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // Position of the key in insertion order, -1 when absent.
    qsizetype indexOf(const K &key) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return qsizetype(i);
        return -1;
    }
    const Entry &at(qsizetype i) const { return m_entries.at(size_t(i)); }

    QList<K> keys() const
    {
        QList<K> out;
        out.reserve(size());
        for (const auto &e : m_entries)
            out.append(e.first);
        return out;
    }
    QList<V> values() const
    {
        QList<V> out;
        out.reserve(size());
        for (const auto &e : m_entries)
            out.append(e.second);
        return out;
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    // Equal when both hold the same entries in the same order.
    bool operator==(const OrderedMap &other) const = default;

private:
    std::vector<Entry> m_entries;
};

// Parameter name to value; a screen lends its map to the pages it opens.
using ParamMap = OrderedMap<QString, int>;
using SharedParamMap = std::shared_ptr<ParamMap>;
// Key id to assignment text.
using KeyMap = OrderedMap<QString, QString>;

// Every id with the empty assignment "", in the order given.
inline KeyMap unassignedKeys(const QList<QString> &ids)
{
    KeyMap map;
    for (const QString &id : ids)
        map.insert(id, QString());
    return map;
}
