#pragma once

#include <QString>

#include <utility>
#include <vector>

// Ein Stück eines gesetzten Vorlagentexts: Text (Entitäten aufgelöst), öffnendes oder schließendes Tag.
struct THtmlMarke
{
    enum class Art { Text, Start, Ende };
    Art Typ = Art::Text;
    QString Name;                                   // Tag-Name in Kleinbuchstaben
    std::vector<std::pair<QString, QString>> Attribute;  // Namen in Kleinbuchstaben
    QString Text;                                   // bei Text: aufgelöster Inhalt
    qsizetype Anfang = 0, Ende = 0;                 // Stelle im Quelltext [Anfang, Ende)

    QString Attribut(const QString &name) const;
    bool HatAttribut(const QString &name) const;
};

// Zerlegt den HTML-Text, den eine Vorlage ergibt, in Text und Tags. Bemerkungen, Doctype und
// Verarbeitungsanweisungen fallen weg; der Inhalt von <style> bleibt ein Textstück.
class THtmlZerleger
{
public:
    static std::vector<THtmlMarke> zerlege(const QString &html);
    // Löst Entitäten (&amp; &nbsp; &#8211; …) auf; unbekannte bleiben stehen.
    static QString entitaetenAufloesen(QStringView text);
};
