/*
 * Holds one shared key map and one parameter map per model, each created from its start values on
 * first access and restored by resetModelTables. The key lists come from the profile data and are
 * copied once into function-local statics. The start key maps follow either an order of their own
 * or, for Fenrik, Corvel and Sundra, the model's key list. Parameter start values are the
 * profiles' defaults.
 */
#include "device/model_tables.h"

#include "device/profiles/profile_lists.h"

// The key lists and the parameter start values are those the profiles carry;
// the key maps have an order of their own.

namespace {

// Rovane and Fenrik: their profiles' defaults without "doubleTapThreshold",
// which the other-settings page adds once the device has answered.
ParamMap trackballParamsStart()
{
    // Rovane and Fenrik start from one shared defaults list.
    ParamMap params = profiledata::rovaneFenrikDefaultParams();
    params.remove("doubleTapThreshold");
    return params;
}

ParamMap gallixParamsStart() { return profiledata::gallixDefaultParams(); }
ParamMap pirokParamsStart() { return profiledata::pirokDefaultParams(); }
ParamMap corvelParamsStart() { return profiledata::corvelDefaultParams(); }
ParamMap sundraParamsStart() { return profiledata::sundraDefaultParams(); }

} // namespace

const QStringList &arrayGallixFunction()
{
    // Copied into a static on the first call; later calls return the same list.
    static const QStringList list = profiledata::gallixKeyNames();
    return list;
}

const QStringList &arrayRovaneFunction()
{
    static const QStringList list = profiledata::rovaneKeyNames();
    return list;
}

const QStringList &arrayFenrikFunction()
{
    static const QStringList list = profiledata::fenrikKeyNames();
    return list;
}

const QStringList &arrayPirokFunction()
{
    static const QStringList list = profiledata::pirokKeyNames();
    return list;
}

const QStringList &arrayCorvelFunction()
{
    static const QStringList list = profiledata::corvelKeyNames();
    return list;
}

const QStringList &arraySundraFunction()
{
    static const QStringList list = profiledata::sundraKeyNames();
    return list;
}

namespace {

KeyMap gallixKeysStart()
{
    // Listed in an order of its own, not arrayGallixFunction's; the Rovane and Pirok maps do the
    // same.
    return unassignedKeys({
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
        "17", "18", "19", "20", "21", "22", "X", "Y", "A", "B", "XX", "YY", "AA", "BB", "Up1",
        "Down1", "Up2", "Down2", "Up3", "Down3", "P1", "P2", "P3", "Z1", "Z2", "Z3", "Z4", "Fwd",
        "Bwd", "Left", "Right", "Y1", "Y2", "Y3", "Y4", "V1", "V2", "V3", "Fwd2"
    });
}

KeyMap rovaneKeysStart()
{
    return unassignedKeys({
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "X",
        "Y", "A", "B", "P1", "P2", "P3", "Up1", "Down1", "Up2", "Down2", "Up3", "Down3", "Z1",
        "Z2", "Fwd", "Bwd", "Left", "Right"
    });
}

// Fenrik, Corvel and Sundra keep their key lists' order.
KeyMap fenrikKeysStart()
{
    return unassignedKeys(arrayFenrikFunction());
}

KeyMap pirokKeysStart()
{
    return unassignedKeys({
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
        "17", "18", "19", "20", "X", "Y", "A", "B", "XX", "YY", "AA", "BB", "Up1", "Down1", "P1",
        "P2", "P3", "Z1", "Z2", "Z3", "Z4", "Fwd", "Bwd", "Left", "Right", "Up2", "Down2", "Fwd2"
    });
}

KeyMap corvelKeysStart()
{
    return unassignedKeys(arrayCorvelFunction());
}

KeyMap sundraKeysStart()
{
    return unassignedKeys(arraySundraFunction());
}

// One program-wide table: made on first use, put back to its start values by reset.
template <typename T>
struct Table {
    // The function that builds the start values, called on the first get and on every reset.
    T (*start)();
    std::shared_ptr<T> object;

    const std::shared_ptr<T> &get()
    {
        // Created only when first asked for, so a model never used keeps a null object.
        if (!object)
            object = std::make_shared<T>(start());
        // A reference to the member pointer; callers that copy it share the one object.
        return object;
    }
    void reset()
    {
        // Assigns into the existing object instead of making a new one, so every holder of the
        // shared_ptr sees the start values; a table never fetched stays unmade.
        if (object)
            *object = start();
    }
};

// Start functions paired with empty pointers; nothing is built until the matching accessor below
// is called.
Table<KeyMap> gallixKeyTable{gallixKeysStart, {}};
Table<KeyMap> rovaneKeyTable{rovaneKeysStart, {}};
Table<KeyMap> fenrikKeyTable{fenrikKeysStart, {}};
Table<KeyMap> pirokKeyTable{pirokKeysStart, {}};
Table<KeyMap> corvelKeyTable{corvelKeysStart, {}};
Table<KeyMap> sundraKeyTable{sundraKeysStart, {}};
Table<ParamMap> gallixParamTable{gallixParamsStart, {}};
Table<ParamMap> rovaneParamTable{trackballParamsStart, {}};
// A table of its own, with the same start values as Rovane's.
Table<ParamMap> fenrikParamTable{trackballParamsStart, {}};
Table<ParamMap> pirokParamTable{pirokParamsStart, {}};
Table<ParamMap> corvelParamTable{corvelParamsStart, {}};
Table<ParamMap> sundraParamTable{sundraParamsStart, {}};

} // namespace

// Every call for a model returns the same pointer, whose object reset refills in place.
const std::shared_ptr<KeyMap> &gallixKeys() { return gallixKeyTable.get(); }
const std::shared_ptr<KeyMap> &rovaneKeys() { return rovaneKeyTable.get(); }
const std::shared_ptr<KeyMap> &fenrikKeys() { return fenrikKeyTable.get(); }
const std::shared_ptr<KeyMap> &pirokKeys() { return pirokKeyTable.get(); }
const std::shared_ptr<KeyMap> &corvelKeys() { return corvelKeyTable.get(); }
const std::shared_ptr<KeyMap> &sundraKeys() { return sundraKeyTable.get(); }

const std::shared_ptr<ParamMap> &gallixParams() { return gallixParamTable.get(); }
const std::shared_ptr<ParamMap> &rovaneParams() { return rovaneParamTable.get(); }
const std::shared_ptr<ParamMap> &fenrikParams() { return fenrikParamTable.get(); }
const std::shared_ptr<ParamMap> &pirokParams() { return pirokParamTable.get(); }
const std::shared_ptr<ParamMap> &corvelParams() { return corvelParamTable.get(); }
const std::shared_ptr<ParamMap> &sundraParams() { return sundraParamTable.get(); }

void resetModelTables()
{
    // Only tables already made are refilled; the rest are built fresh on their first get.
    for (auto *t : {&gallixKeyTable, &rovaneKeyTable, &fenrikKeyTable, &pirokKeyTable, &corvelKeyTable, &sundraKeyTable})
        t->reset();
    for (auto *t : {&gallixParamTable, &rovaneParamTable, &fenrikParamTable, &pirokParamTable, &corvelParamTable,
                    &sundraParamTable})
        t->reset();
}
