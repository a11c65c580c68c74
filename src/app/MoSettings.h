#pragma once
// Every persisted setting of the game, with its type and its default, read
// and written through the engine's settings store.
#include <array>
#include <string>
#include <string_view>

class MoSettings {
public:
    enum class Type { Bool, Int, String };

    struct Key {
        std::string_view name;
        Type type;
        int intDefault;  // for Bool: 0 or 1
        std::string_view stringDefault;
    };

    enum Id : int {
        UID,
        DATA_VERSION,
        SOUND,
        VIBRATION,
        AUTO_PLAY,
        TEXT_WINDOW,
        TEXT_SPEED,
        LAST_TITLE_ID,
        STAMINA_NOTIFICATION,
        MOVIE_NOTIFICATION,
        SUPPORT_MAIL,
        KEY_COUNT
    };

    static constexpr std::array<Key, KEY_COUNT> kKeys = {{
        {"uid", Type::String, 0, ""},
        {"data_version", Type::Int, 0, ""},
        {"sound", Type::Bool, 1, ""},
        {"vibration", Type::Bool, 1, ""},
        {"auto_play", Type::Bool, 0, ""},
        {"text_window", Type::Int, 255, ""},
        {"text_speed", Type::Int, 128, ""},
        {"last_title_id", Type::Int, 0, ""},
        {"stamina_notification", Type::Int, 1, ""},
        {"movie_notification", Type::Int, 1, ""},
        // Where the inquiry form's mail goes; a reserved domain until support has an address.
        {"support_mail", Type::String, 0, "support@example.org"},
    }};

    static constexpr const Key& key(Id id) { return kKeys[static_cast<std::size_t>(id)]; }

    // Readers and writers by key, checked against the table's type.
    static bool getBool(Id id);
    static void setBool(Id id, bool value);
    static int getInt(Id id);
    static void setInt(Id id, int value);
    static std::string getString(Id id);
    static void setString(Id id, const std::string& value);

    // The same, by the names the game uses.
    static std::string getUid() { return getString(UID); }
    static int getDataVersion() { return getInt(DATA_VERSION); }
    static bool getSound() { return getBool(SOUND); }
    static void setSound(bool on) { setBool(SOUND, on); }
    static bool getVibration() { return getBool(VIBRATION); }
    static void setVibration(bool on) { setBool(VIBRATION, on); }
    static bool getAutoPlay() { return getBool(AUTO_PLAY); }
    static void setAutoPlay(bool on) { setBool(AUTO_PLAY, on); }
    /// Message-window opacity 0..255; a stored value outside is brought inside.
    static int getTextWindow() { return getInt(TEXT_WINDOW); }
    static void setTextWindow(int opacity) { setInt(TEXT_WINDOW, opacity); }
    /// Text speed 0..255; a stored value outside is brought inside.
    static int getTextSpeed() { return getInt(TEXT_SPEED); }
    static void setTextSpeed(int speed) { setInt(TEXT_SPEED, speed); }
    static int getLastTitleId() { return getInt(LAST_TITLE_ID); }
    static void setLastTitleId(int storyNo) { setInt(LAST_TITLE_ID, storyNo); }
    static int getStaminaNotification() { return getInt(STAMINA_NOTIFICATION); }
    static int getMovieNotification() { return getInt(MOVIE_NOTIFICATION); }
    static std::string getSupportMail() { return getString(SUPPORT_MAIL); }
};
