/*
 * Checks the ordered map types. ParamMap keeps entries in first-insertion order and reports absent
 * keys without throwing. KeyMap counts as equal only when it has the same entries in the same
 * order.
 */
#include <gtest/gtest.h>

#include "common/ordered_map.h"

TEST(OrderedMap, KeepsInsertionOrder)
{
    ParamMap m{{"zeta", 1}, {"alpha", 2}};
    m.insert("mid", 3);
    m.insert("zeta", 9); // a new value keeps the entry's place
    // The keys follow first insertion. "zeta" stays first although it was inserted again last, and
    // "mid" comes after "alpha".
    EXPECT_EQ(m.keys(), (QStringList{"zeta", "alpha", "mid"}));
    EXPECT_EQ(m.values(), (QList<int>{9, 2, 3}));
    EXPECT_EQ(m.indexOf("mid"), 2);
    EXPECT_EQ(m.at(0).first, "zeta");
    QStringList walked;
    for (const auto &[k, v] : m)
        walked << k;
    EXPECT_EQ(walked, m.keys());
}

TEST(OrderedMap, MissingEntriesSaySo)
{
    ParamMap m{{"channel", 0}};
    EXPECT_EQ(m.value("channel"), 0);
    // value returns an optional, so an absent key gives nullopt rather than a default int.
    EXPECT_EQ(m.value("rotation"), std::nullopt);
    EXPECT_FALSE(m.contains("rotation"));
    EXPECT_EQ(m.find("rotation"), nullptr);
    EXPECT_EQ(m.valueOr("rotation", 255), 255);
    EXPECT_EQ(m.indexOf("rotation"), -1);
    EXPECT_FALSE(m.remove("rotation"));
    ASSERT_NE(m.find("channel"), nullptr);
    *m.find("channel") = 4;
    EXPECT_EQ(m.value("channel"), 4);
}

TEST(OrderedMap, RemoveAndCompare)
{
    KeyMap a{{"1", ""}, {"2", "a"}, {"3", ""}};
    EXPECT_TRUE(a.remove("2"));
    EXPECT_EQ(a.keys(), (QStringList{"1", "3"}));
    EXPECT_EQ(a.size(), 2);
    // Equal means the same entries in the same order.
    EXPECT_EQ(a, (KeyMap{{"1", ""}, {"3", ""}}));
    EXPECT_NE(a, (KeyMap{{"3", ""}, {"1", ""}}));
    // unassignedKeys keeps the order of its argument, "b" before "a", and maps each key to an
    // empty string.
    EXPECT_EQ(unassignedKeys({"b", "a"}), (KeyMap{{"b", ""}, {"a", ""}}));
    a.clear();
    EXPECT_TRUE(a.isEmpty());
}
