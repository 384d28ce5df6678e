"""The configurations served next to the songs: settings, legal links and the daily rewards,
and the song library built from the importer's catalogue entries."""

SITE = "https://clavora.example"

DEFAULT_SETTINGS = {"support_url": f"{SITE}/support"}

LEGAL = {
    "about_clavora": f"{SITE}/about",
    "terms_of_services": f"{SITE}/legal/terms",
    "privacy_policy": f"{SITE}/legal/privacy",
    "leave_feedback": f"{SITE}/feedback",
    "bug_reporting": f"{SITE}/support/bugs",
    "discord_url": "https://discord.example/clavora",
    "whatsapp_url": "https://whatsapp.example/clavora",
}

REWARD_AMOUNTS = (10, 15, 20, 25, 30, 40, 60)
REWARD_ICON = "reward_coins.png"


def retention_rewards():
    days = []
    for day, amount in enumerate(REWARD_AMOUNTS, start=1):
        last = day == len(REWARD_AMOUNTS)
        days.append({
            "reward_category": "daily_login",
            "reward_trigger": f"day_{day}",
            "shown_in_scene": "dashboard",
            "square_size_medium": "false" if last else "true",
            "square_size_big": "true" if last else "false",
            "header_text": f"Day {day}",
            "icon_aws": REWARD_ICON,
            "cost_hard_currency": 0,
            "cost_clavora_dollar": 0,
            "reward_1_animation": "coins_big" if last else "coins",
            "reward_1": "clavora_dollar",
            "reward_1_amount": amount,
        })
    return {"retention_rewards": days}


def notes_configuration(song_id):
    """Name of a song's notes configuration (letters, digits and underscores only)."""
    return "song_" + song_id


def library_entry(catalog, song):
    """The importer's catalogue entry with the library's own names, cover and stars."""
    entry = dict(catalog)
    entry.update({
        "id": song.id,
        "title": song.title,
        "artist": song.artist,
        "category_id": song.category,
        "difficulty": song.difficulty,
        "cover_image": song.id + ".png",
        "action_link": notes_configuration(song.id),
        "youtube_link": "",
        "song_preview_snippet": "",
    })
    if song.category in ("intro", "training"):
        # First lessons start slower; the learner can speed up from the play settings.
        entry["default_tempo"] = 75
    if song.left is None:
        entry["default_lh_vis"] = entry["default_lh_audio"] = False
    return entry
