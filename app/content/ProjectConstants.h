#pragma once
// Fixed tags and names shared across the app.
struct ProjectConstants {
    static constexpr const char* TAG_BLACK_NOTE = "BlackNote";
    static constexpr const char* TAG_WHITE_NOTE = "WhiteNote";
    static constexpr const char* TAG_BLACK_KEY = "BlackKey";
    static constexpr const char* TAG_WHITE_KEY = "WhiteKey";

    // Sharing a result: the share text, and the title and link that go with it.
    static constexpr const char* CAN_YOU_BEAT_MY_SCORE = "Can you beat my score?";
    static constexpr const char* APP_SHARE_TITLE = "Clavora";
    // The app's identifier in the phone stores, and its store web page (also what the desktop
    // opens for the store's own "market://details?id=..." link).
    static constexpr const char* APP_IDENTIFIER = "com.clavora.piano";
    static constexpr const char* APP_SHARE_URL =
        "https://play.google.com/store/apps/details?id=com.clavora.piano";

    // Request retries (configuration families, cover downloads).
    static constexpr int MaxRequestForAPIAttempts = 5;
    static constexpr const char* LIST_SONGS = "list songs";
    static constexpr const char* LIST_RETENTION = "109_retention_rewards";
};
