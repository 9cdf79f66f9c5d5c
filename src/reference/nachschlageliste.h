#pragma once

#include "core/wertliste.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

// Eine Spalte einer Nachschlagetabelle, die unter einem Wertnamen mit Typkennzeichen in eine
// Wertliste übernommen wird.
struct TSpaltenZuordnung
{
    int Spalte;
    QString Name;
    QChar Typ;
};

// Nachschlagetabelle: Zeilen aus Texten, gelesen aus einer ";"-getrennten Referenzdatei.
// Jede Zeile ist eine Liste von Feldern; Spalten werden ab 0 gezählt, nichts wird beim Laden
// umgewandelt. Suchen nach einem Schlüssel liefern die LETZTE passende Zeile.
// Leser schlagen nie fehl: eine Zeile oder Spalte außerhalb der Tabelle liest sich als leeres Feld.
class TCustomNachschlageListe
{
public:
    TCustomNachschlageListe() = default;
    TCustomNachschlageListe(const TCustomNachschlageListe &) = delete;
    TCustomNachschlageListe &operator=(const TCustomNachschlageListe &) = delete;
    virtual ~TCustomNachschlageListe() = default;

    int Count() const { return int(m_zeilen.size()); }
    // Die Felder einer Zeile (leere Liste außerhalb der Tabelle).
    const QStringList &Zeile(int zeile) const;
    int FeldAnzahl(int zeile) const { return int(Zeile(zeile).size()); }
    // Pfad der gelesenen Datei (leer, wenn die Tabelle nicht aus einer Datei stammt).
    const QString &Dateiname() const { return m_dateiname; }
    // Zeile der Datei (ab 1), aus der eine Tabellenzeile stammt; 0 außerhalb oder ohne Datei.
    int DateiZeile(int zeile) const;

    // Das Feld als Text; leer, wenn Zeile oder Spalte fehlen.
    const QString &GetWert(int zeile, int spalte) const;
    // Das Feld als Zahl mit Dezimalkomma; leer oder nicht umwandelbar: 0.
    double GetWertFloat(int zeile, int spalte) const;
    // Das Feld als ganze Zahl; leer oder nicht umwandelbar ("7,0"): 0.
    int GetWertInt(int zeile, int spalte) const;

    // Index der letzten Zeile, deren Feld in der Schlüsselspalte genau gleich Wert ist (ohne
    // Trimmen, mit Groß-/Kleinschreibung), sonst -1. Über einen Index je Spalte nachgeschlagen.
    int FindeZeile(int SchluesselSpalte, const QString &Wert) const;

    // Übernimmt Felder einer Zeile in eine Wertliste: je Position k das Feld der k-ten Spalte,
    // getrimmt und auf 75 Zeichen gekürzt, unter dem k-ten Namen mit dem k-ten Typkennzeichen
    // (S, F oder I) als schlichter Wert. Andere Werte des Ziels bleiben unberührt.
    void UebernehmeDaten(int Zeile, TWertListe &Ziel, const std::vector<int> &QuellSpalten,
                         const QStringList &ZielSchluesselListe, const QString &DatenTypen) const;
    void UebernehmeDaten(int Zeile, TWertListe &Ziel, std::span<const TSpaltenZuordnung> zuordnung) const;

    // Zerlegt eine Zeile streng an jedem ";" (Csv::ZerlegeZeile); ein ";" am Ende ergibt ein leeres Feld.
    static QStringList ZerlegeZeile(QStringView zeile);
    // Übernahmetext eines Felds: vorn und hinten ohne Leer- und Steuerzeichen, höchstens 75 Zeichen.
    static QString UebernahmeText(const QString &feld);

    static constexpr int MaxUebernahmeLaenge = 75;

protected:
    // Zeilenfilter: bekommt die Rohzeile und ihre Felder (die er ändern darf); false verwirft sie.
    using TZeilenFilter = std::function<bool(const QString &zeile, QStringList &felder)>;

    struct TLeseregeln
    {
        bool KopfzeileUeberspringen = true;
        TZeilenFilter Filter;
    };

    // Form einer Tabelle, aus der gerechnet wird: so viele Spalten hat jede Zeile mindestens; Textspalten
    // dürfen nicht leer sein, Ganzzahlspalten halten eine ganze Zahl, Zahlspalten eine endliche Zahl mit
    // Dezimalkomma (leer nur mit LeereZahlenErlaubt, sie liest sich als 0).
    struct TForm
    {
        int MindestSpalten = 1;
        std::vector<int> Texte;
        std::vector<int> Ganzzahlen;
        std::vector<int> Zahlen;
        bool LeereZahlenErlaubt = false;
    };
    // Prüft die gelesene Tabelle, bevor aus ihr gerechnet wird: mindestens eine Datenzeile, jede vollständig,
    // lesbar und ohne Steuerzeichen. Sonst TNachschlageFehler "Die Datei "<pfad>" ist fehlerhaft (Zeile <n>):
    // <Grund>"; eine halbe oder beschädigte Datei rechnete sonst still mit 0.
    void FormPruefen(const TForm &form) const;
    [[noreturn]] void Formatfehler(int dateiZeile, const QString &grund) const;

    // Liest die Datei nach dem gemeinsamen Schema; wirft TNachschlageFehler, wenn sie fehlt
    // oder nicht gelesen werden kann.
    void lies(const QString &pfad, const TLeseregeln &regeln);
    // Wie lies, der Dateiname wird aber erst über die Version aufgelöst.
    void liesVersioniert(const QString &pfad, const QString &version, const TLeseregeln &regeln);
    // Liest schon dekodierten Text (eine Zeile je Zeilenende CR, LF oder CR LF).
    void liesText(const QString &text, const TLeseregeln &regeln);
    void Anhaengen(QStringList felder);

    // Hilfen für Zeilenfilter
    static bool BeginntMit(const QString &zeile, QStringView praefix)
    {
        return zeile.startsWith(praefix, Qt::CaseInsensitive);
    }
    static bool IstGanzeZahl(QStringView text);

private:
    std::vector<QStringList> m_zeilen;
    std::vector<int> m_dateiZeilen; // je Tabellenzeile ihre Zeile in der Datei (ab 1)
    int m_zeilenInDatei = 0;
    QString m_dateiname;
    // Schlüsselspalte -> (Schlüssel -> letzte Zeile); bei Bedarf aufgebaut.
    mutable std::unordered_map<int, QHash<QString, int>> m_index;
};
