#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/object/Object.h"
#include "ui/text/XmlReader.h"

// The localisation table: every player-visible sentence by row ID, one column per language.
// One live instance survives scene changes; GetValue answers in the current language.
class XmlLocalization : public XmlReader {
public:
    enum Language { ko = 0, en, ja, zhs, zht, de, it, es, fr, id, pt, vi, tr, th, ru, hi, LANGUAGE_COUNT };

    static XmlLocalization* Instance() { return _Instance.get(); }
    // The live instance, or a new object carrying one that reads the shipped table.
    static XmlLocalization& ensure();
    static std::string GetValue(int nID);

    static const char* languageName(Language lang);
    // The column of a language code: one of the codes exactly, else en (empty, "pt-BR"
    // and "zh" included).
    static Language languageForCode(std::string_view code);

    Language gameLanguage() const { return m_GameLanguage; }
    // Also switches the UI fonts to the language's script.
    void setGameLanguage(Language lang);

    // The table text; authored before the object wakes (the shipped "Localization" resource when
    // left empty).
    void setTextAsset(std::string text) { m_TextAsset = std::move(text); }

    virtual void ParseTextAsset();
    // Adds the rows of one sheet; `source` names it in warnings.
    void parseSheet(const std::string& text, const std::string& source);
    void PrintValue() const;

    const std::map<int, Row>& table() const { return _dicTable; }

    static constexpr const char* TABLE_RESOURCE = "Localization";
    // Further sheets in the same format, one per part of the game ("Text/Shop.xml"), read after
    // the main table; a row whose ID is already taken is reported and skipped.
    static constexpr const char* SHEET_FOLDER = "Text";

    void awake() override;
    void onDestroy() override;

private:
    static inline engine::Ref<XmlLocalization> _Instance;
    Language m_GameLanguage = en;
    std::string m_TextAsset;
    std::map<int, Row> _dicTable;
};
