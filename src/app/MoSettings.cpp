/*
 * Reads and writes typed settings through the engine's store, using the key table for each name,
 * type and default. Every accessor first checks that the key has the type it handles. On a
 * mismatch a warning is logged, a read returns false, 0 or an empty string, and a write is
 * dropped.
 */
#include "app/MoSettings.h"

#include "engine/base/Log.h"
#include "engine/io/SettingsStore.h"

#include <algorithm>

namespace {

// The table is indexed by Id; a row out of place would read another key.
constexpr bool tableMatchesIds() {
    // Repeats the names in the order of the Id values, so a new setting needs its place in the
    // enum, in the table and here, or the build stops.
    constexpr std::string_view kOrder[] = {"uid", "data_version", "sound", "vibration", "auto_play",
                                           "text_window", "text_speed", "last_title_id",
                                           "stamina_notification", "movie_notification", "support_mail"};
    // Compared first, so the loop cannot run past the shorter list.
    if (std::size(kOrder) != MoSettings::kKeys.size()) return false;
    for (std::size_t i = 0; i < MoSettings::kKeys.size(); ++i)
        if (MoSettings::kKeys[i].name != kOrder[i]) return false;
    return true;
}
static_assert(tableMatchesIds());

// Values that stand for an 8-bit opacity or speed.
constexpr bool isByteRange(MoSettings::Id id) { return id == MoSettings::TEXT_WINDOW || id == MoSettings::TEXT_SPEED; }

bool typeIs(MoSettings::Id id, MoSettings::Type type) {
    if (MoSettings::key(id).type == type) return true;
    MK_WARN("settings: \"%s\" used with the wrong type", std::string(MoSettings::key(id).name).c_str());
    return false;
}

std::string name(MoSettings::Id id) { return std::string(MoSettings::key(id).name); }

}  // namespace

bool MoSettings::getBool(Id id) {
    if (!typeIs(id, Type::Bool)) return false;
    // The table keeps a Bool default as an int, so it is turned into a bool here.
    return engine::SettingsStore::getInstance()->getBoolForKey(name(id), key(id).intDefault != 0);
}

void MoSettings::setBool(Id id, bool value) {
    if (typeIs(id, Type::Bool)) engine::SettingsStore::getInstance()->setBoolForKey(name(id), value);
}

int MoSettings::getInt(Id id) {
    if (!typeIs(id, Type::Int)) return 0;
    int value = engine::SettingsStore::getInstance()->getIntegerForKey(name(id), key(id).intDefault);
    // The limit is applied on reading only, as setInt stores what it is given: a stored 300 reads
    // as 255, and -5 as 0.
    return isByteRange(id) ? std::clamp(value, 0, 255) : value;
}

void MoSettings::setInt(Id id, int value) {
    if (typeIs(id, Type::Int)) engine::SettingsStore::getInstance()->setIntegerForKey(name(id), value);
}

std::string MoSettings::getString(Id id) {
    if (!typeIs(id, Type::String)) return "";
    return engine::SettingsStore::getInstance()->getStringForKey(name(id), std::string(key(id).stringDefault));
}

void MoSettings::setString(Id id, const std::string& value) {
    if (typeIs(id, Type::String)) engine::SettingsStore::getInstance()->setStringForKey(name(id), value);
}
