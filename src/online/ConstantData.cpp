/*
 * Turns the authSecret setting into the index arrays and the key and IV texts; every getter parses
 * the setting again through Table and returns an empty value if that fails.
 */
#include "online/ConstantData.h"

#include "engine/core/Log.h"
#include "platform/Settings.h"

std::optional<Crypto::IndexTable> ConstantData::Table() {
    auto table = Crypto::ParseIndexTable(Settings::GetString("authSecret"));
    if (!table) engine::Log::Error("ConstantData - the setting authSecret is not a usable index table");
    return table;
}

std::vector<int> ConstantData::ARY_KROW() {
    auto t = Table();
    return t ? t->keyRow : std::vector<int>{};
}
std::vector<int> ConstantData::ARY_KCOL() {
    auto t = Table();
    return t ? t->keyCol : std::vector<int>{};
}
std::vector<int> ConstantData::ARY_IROW() {
    auto t = Table();
    return t ? t->ivRow : std::vector<int>{};
}
std::vector<int> ConstantData::ARY_ICOL() {
    auto t = Table();
    return t ? t->ivCol : std::vector<int>{};
}
// An empty result is a usable failure signal: Crypto::CreateAuthCode and ReadAuthCode return
// nullopt for an empty key or IV.
std::string ConstantData::AuthKey() {
    auto t = Table();
    return t ? Crypto::VALUE(t->keyRow, t->keyCol, t->width) : std::string();
}
std::string ConstantData::AuthIv() {
    auto t = Table();
    return t ? Crypto::VALUE(t->ivRow, t->ivCol, t->width) : std::string();
}
