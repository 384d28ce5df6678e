#pragma once
// Fixed tags and names shared across the app.
struct ProjectConstants {
    static constexpr const char* TAG_BLACK_NOTE = "BlackNote";
    static constexpr const char* TAG_WHITE_NOTE = "WhiteNote";
    static constexpr const char* TAG_BLACK_KEY = "BlackKey";
    static constexpr const char* TAG_WHITE_KEY = "WhiteKey";
    // Request retries (configuration families, cover downloads).
    static constexpr int MaxRequestForAPIAttempts = 5;
    static constexpr const char* LIST_SONGS = "list songs";
    static constexpr const char* LIST_RETENTION = "109_retention_rewards";
};
