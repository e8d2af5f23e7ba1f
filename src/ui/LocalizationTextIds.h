#pragma once
// Text IDs that code names. Every text the player reads is a row of the text tables
// ("LocalizationText/*.csv"), looked up by its integer ID through Localization::GetText, which
// takes these enumerations as well as plain numbers.
//
// IDs below 10000 are the game's message texts (some screens use them as plain numbers: 7000
// and 7008 notice buttons, 2012 stage label, 2013 lines left, 3004 score, 3002 fail message,
// 6002 ball "select" label, 7127 first-clear gift, 21 adverts left today, 54 withdrawal
// confirmation word, 79 withdrawal pending, 9002 data synced, 9005 server data found, 3 and
// 7120 ranking help titles). 10000..10999 are the interface words of `UIText`.

#include <cstdint>

/// Texts that the screens and the online flows use by name.
enum class Text : int32_t {
    ERROR_NETWORK = 2002,
    ERROR_TOKEN = 64,
    ERROR_BANNED = 78,
    ERROR_ACCOUNT = 65,
    REVIEW_TITLE = 34,
    REVIEW_MAIN = 68,
    RETRY_TITLE = 6008,
    RETRY_MAIN = 3001,
    LANGUAGE_MAIN = 2121,
    SIGNIN = 46,
    SIGNOUT = 47,
    SIGNOUT_MAIN = 51,
    SIGNIN_MAIN = 3009,
    SIGNIN_FAIL = 2025,
    NICKNAME_SUCCESS = 18,
    NICKNAME_FAIL_EXIST = 17,
    NICKNAME_FAIL_BANNED = 20,
    NICKNAME_FAIL_SPECIAL = 19,
    ADS_LOAD_FAIL = 22,
    REWARD_SUCCESS = 2039,
    REWARD_FAIL = 40,
    SAVE_SUCCESS = 43,
    SAVE_FAIL = 44,
};

/// Notice texts.
enum class NoticeDescription : int32_t {
    E_Network_Disconnect = 2002,
    E_Login_Connect = 3009,
    E_iOS_Login_Connect = 2137,
    E_Login_Fail = 2025,
    E_Resume_Login = 2139,
    E_Resume_Language = 2121,
    E_Lack_Ruby = 7078,
    E_Lack_Coin = 7126,
    E_Confirm_Activate = 7076,
    E_Notice_Exit = 2041,
    E_Notice_Contents = 7075,
    E_Notice_Ranking = 2136,
};

/// Result texts of the nickname and customer-service requests.
enum class ResultDescription : int32_t {
    E_Nickname_Change = 2124,
    E_Nickname_Duplicate = 2123,
    E_Nickname_Ban = 2114,
    E_CS_Success = 2039,
    E_CS_Fail = 2040,
};

/// Interface words of the screens (labels, buttons, titles), 10000..10999, grouped by hundreds.
/// Texts with "{0}" take a value (GetFormat).
enum class UIText : int32_t {
    // 10000: general buttons and states
    YES = 10000,
    NO = 10001,
    CLOSE = 10002,
    BACK = 10003,
    LOADING = 10004,
    PLEASE_WAIT = 10005,
    TRY_AGAIN = 10006,
    NEXT = 10007,
    CONTINUE = 10008,
    QUIT = 10009,
    MORE_GAMES = 10010,
    SHARE = 10011,
    RATE = 10012,
    HELP = 10013,
    NOTICE = 10014,
    ERROR = 10015,
    NETWORK_ERROR = 10016,
    PREVIOUS = 10017,
    TAP_TO_START = 10018,
    GAME_NAME = 10019,  // "Brick Volley" in every language
    // 10100: stage play
    STAGE = 10100,
    SCORE = 10101,
    BEST = 10102,
    TURN = 10103,
    TURN_NUMBER = 10104,  // "Turn {0}"
    TURNS = 10105,
    STAGE_CLEAR = 10106,
    STAGE_FAILED = 10107,
    RETRY = 10108,
    NEXT_STAGE = 10109,
    PAUSE = 10110,
    RESUME = 10111,
    STARS = 10112,
    TOTAL_STARS = 10113,
    TARGET_SCORE = 10114,
    AIM_GUIDE = 10115,
    JOYSTICK = 10116,
    RECALL_BALLS = 10117,
    BONUS_STAGE = 10118,
    DANGER = 10119,
    CONTINUE_QUESTION = 10120,
    SELECT_STAGE = 10121,
    LOCKED = 10122,
    COMPLIMENT_GOOD = 10123,
    COMPLIMENT_GREAT = 10124,
    COMPLIMENT_EXCELLENT = 10125,
    COMPLIMENT_AMAZING = 10126,
    SPEED = 10127,
    NEW_RECORD = 10128,
    LINES_LEFT = 10129,  // "{0} lines left"
    AIM_HINT = 10130,    // "Drag on the field to aim, release to fire"
    PAUSE_HINT = 10131,  // "Tap or press Esc to resume"
    // 10200: items
    ITEMS = 10200,
    ITEM_BALL = 10201,
    ITEM_CLEAN = 10202,
    ITEM_ROCKET = 10203,
    ITEM_UNDO = 10204,
    ITEM_BALL_DESCRIPTION = 10205,
    ITEM_CLEAN_DESCRIPTION = 10206,
    ITEM_ROCKET_DESCRIPTION = 10207,
    ITEM_UNDO_DESCRIPTION = 10208,
    ITEM_BUY_WITH_RUBY = 10209,  // "{0}" = ruby price
    // 10300: shop and currencies
    SHOP = 10300,
    BUY = 10301,
    OWNED = 10302,
    IN_USE = 10303,
    RUBIES = 10304,
    BALLS = 10305,
    BALL_COLLECTION = 10306,
    PURCHASE_COMPLETE = 10307,
    BUY_FOR_RUBIES = 10308,  // "{0}" = ruby price
    FREE = 10309,
    BONUS_ITEM = 10310,
    // 10400: rankings
    RANKING = 10400,
    LEADERBOARD = 10401,
    WEEKLY = 10402,
    RANK = 10403,
    NICKNAME = 10404,
    CHANGE_NICKNAME = 10405,
    NICKNAME_RULE = 10406,
    NICKNAME_PRICE = 10407,  // "{0}" = ruby price
    LAST_WEEK_REWARD = 10408,
    ENDS_IN = 10409,
    MY_RANK = 10410,
    UNRANKED = 10411,
    // 10500: settings
    SETTINGS = 10500,
    SOUND = 10501,
    MUSIC = 10502,
    SOUND_EFFECTS = 10503,
    LANGUAGE = 10504,
    ON = 10505,
    OFF = 10506,
    VERSION = 10507,
    INFORMATION = 10508,
    BALL_SPEED = 10509,
    BALL_SPEED_QUESTION = 10510,
    GRAPHICS = 10511,
    COMMUNITY = 10512,
    // 10600: gifts and adverts
    GIFT = 10600,
    HOURLY_GIFT = 10601,
    CLAIM = 10602,
    WATCH_AD = 10603,
    FREE_RUBIES = 10604,
    NEXT_GIFT_IN = 10605,
    NO_ADS_LEFT = 10606,
    COME_BACK_TOMORROW = 10607,
    REWARD = 10608,
    RECEIVED = 10609,
    BONUS = 10610,
    GIFT_READY = 10611,
    WATCH_AD_FOR_RUBIES = 10612,  // "{0}" = rubies granted
    // 10700: account, cloud, terms
    ACCOUNT = 10700,
    GUEST = 10701,
    CLOUD_SAVE = 10702,
    CLOUD_LOAD = 10703,
    SUPPORT_REWARD = 10704,
    HELP_DESK = 10705,
    PRIVACY_OPTIONS = 10706,
    ACHIEVEMENTS = 10707,
    DELETE_ACCOUNT = 10708,
    CANCEL_DELETION = 10709,
    SIGNING_IN = 10710,
    TYPE_TO_CONFIRM = 10711,  // "{0}" = the confirmation word (text 54)
    DELETE_ACCOUNT_WARNING = 10712,
    TERMS_OF_SERVICE = 10713,
    PRIVACY_POLICY = 10714,
    AGREE_ALL = 10715,
    AGREE = 10716,
    PERSONAL_INFORMATION_CONSENT = 10717,
    // 10800 + language code: each language's own name (the same in every language)
    LANGUAGE_NAME_FIRST = 10801,  // Korean ... LANGUAGE_NAME_FIRST + 15: Vietnamese
};

/// The ID of a language's own name ("한국어", "English", ...) for the language list.
constexpr int LanguageNameTextId(int languageCode) {
    return static_cast<int>(UIText::LANGUAGE_NAME_FIRST) - 1 + languageCode;
}

/// Texts of the stage screen, its popups, the gifts and the options (11200..11599).
enum class PopupText : int32_t {
    STAR_STEP_GIFT = 11200,
    GIVE_UP = 11201,
    AIM_RELEASE_HINT = 11202,
    STACK_BONUS = 11203,
    LINE_BONUS = 11204,
    COLOR_BLIND = 11205,
    LARGE_TEXT = 11206,
};

/// The rankings' help pages (12300..12399).
enum class HelpText : int32_t {
    WEEKLY_SCORE = 12300,
    WEEKLY_ROUND = 12301,
    WEEKLY_REWARD = 12302,
    STAR_SCORE = 12303,
    STAR_REPLAY = 12304,
};

/// Texts about the player's data that could not be read (11700..11799).
enum class DataFaultText : int32_t {
    SAVE_UNREADABLE_TITLE = 11700,
    SAVE_UNREADABLE_MAIN = 11701,  // the save was started afresh; the damaged file is kept
};

/// Texts of the stage list and the ball store (11900..11999).
enum class MenuText : int32_t {
    STORE_TITLE = 11900,
    STORE_TAB_BALLS = 11901,
};

/// Start-up, the terms agreement and the vendor stand-ins' own screens (11000..11199).
enum class StartupText : int32_t {
    ADVERT = 11000,
    ADVERT_PLACEHOLDER = 11001,
    REWARD_IN = 11002,  // "{0}" = seconds left
    REWARD_EARNED = 11003,
    CONSENT_TITLE = 11004,
    CONSENT_BODY = 11005,
    CONSENT_ACCEPT = 11006,
    CONSENT_DECLINE = 11007,
    MORE_GAMES_BODY = 11008,
    OPEN_STORE = 11009,
    AGREE_TITLE = 11010,
    AGREE_GAME_TERMS = 11011,
    AGREE_PERSONAL = 11012,
    AGREE_VIEW = 11013,
    AGREE_GAME_SUMMARY = 11014,
    AGREE_PERSONAL_SUMMARY = 11015,
    AGREE_BOTH = 11016,
    STAGE_BROKEN = 11017,  // a stage whose map is missing or damaged
};

/// The rankings, the nickname and account popups and the sign-in panel (12700..12899).
enum class OnlineText : int32_t {
    LAST_WEEK_TOP = 12700,
    NICKNAME_PLACEHOLDER = 12701,
    DELETION_PENDING = 12702,
    GAME_SERVICES = 12703,
    SIGN_IN_AS = 12704,  // "{0}" = the platform's player
    NO_RANKING = 12705,
};
