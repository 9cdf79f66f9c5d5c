#include "farm/durchschnittsertragcsv.h"

#include "core/csv.h"
#include "core/eingabetext.h"
#include "core/textdatei.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "storage/tabellendefinitionen.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <utility>

namespace {

enum class Art { Ganz, Gleit, Text };

Art spaltenArt(const QString &spalte)
{
    if (spalte == QStringLiteral("FRUCHTNR") || spalte.endsWith(QStringLiteral("_IMDURCHSCHNITT")))
        return Art::Ganz;
    if (spalte.endsWith(QStringLiteral("_FLAECHE")) || spalte.endsWith(QStringLiteral("_ERNTEMENGE")))
        return Art::Gleit;
    return Art::Text;
}

// Länge der Textspalte in der Tabelle; ein längerer Text ließe das Speichern mit einem Fehler der Datenbank scheitern.
int textLaenge(const QString &spalte)
{
    for (const TFDFieldDef &f : TTabellenDefinitionen::Felder(QStringLiteral("VORJAHRESERTRAEGE")))
        if (f.Name.compare(spalte, Qt::CaseInsensitive) == 0)
            return f.Size;
    return 0;
}

QString zellenText(const TDurchschnittsertragObj &e, const QString &spalte)
{
    switch (spaltenArt(spalte)) {
    case Art::Ganz: return QString::number(e.GetValueInt(spalte));
    case Art::Gleit: return Zahltext::festkomma(e.GetValueExt(spalte), 4);
    case Art::Text: return e.GetValue(spalte);
    }
    return QString();
}

// Leere Zellen lassen den Wert stehen; unlesbare Zahlen (auch "NAN", "INF", "1.5") werden 0 und in hinweis
// genannt. Texte mit Steuerzeichen weisen die Datei ab (die Sicherung wiese den Betrieb danach ab): dann der
// Grund, sonst leer.
QString zelleLesen(TDurchschnittsertragObj &e, const QString &spalte, const QString &text, QString &hinweis)
{
    if (text.isEmpty())
        return QString();
    switch (spaltenArt(spalte)) {
    case Art::Ganz: {
        qint64 x = 0;
        if (!Zahltext::leseImportGanzzahl(text, x) || x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) {
            hinweis = QStringLiteral("\"%1\" ist keine lesbare Zahl, sie wird als 0 gelesen.").arg(text);
            x = 0;
        }
        e.SetValueInt(spalte, int(x));
        break;
    }
    case Art::Gleit: {
        double x = 0;
        if (!Zahltext::leseImportZahl(text, x)) {
            hinweis = QStringLiteral("\"%1\" ist keine lesbare Zahl, sie wird als 0 gelesen.").arg(text);
            x = 0;
        }
        e.SetValueFloat(spalte, x);
        break;
    }
    case Art::Text:
        if (const QString grund = Eingabetext::Grund(text); !grund.isEmpty())
            return QStringLiteral("Der Text ") + grund;
        if (const int laenge = textLaenge(spalte); laenge > 0 && text.size() > laenge)
            return QStringLiteral("Der Text ist länger als %1 Zeichen.").arg(laenge);
        e.SetValue(spalte, text, u'S');
        break;
    }
    return QString();
}

bool alleZahlenEndlich(const TDurchschnittsertragObj &e)
{
    for (const TWert &w : e.Werte())
        if (w.ParamTyp == u'F' && !std::isfinite(w.AsFloat()))
            return false;
    return true;
}

QString praefix(bool nKulisse)
{
    return nKulisse ? QStringLiteral("Durchschnittserträge N-Kulisse_") : QStringLiteral("Durchschnittserträge_");
}

} // namespace

const QStringList &TDurchschnittsertragCsv::Ueberschriften()
{
    static const QStringList u = [] {
        QStringList l{QStringLiteral("FruchtNr"), QStringLiteral("Fruchtname")};
        for (int n = 1; n <= TDurchschnittsertragObj::AnzahlJahre; ++n) {
            l.append(QStringLiteral("Fläche VJ %1").arg(n));
            l.append(QStringLiteral("Erntemenge VJ %1").arg(n));
            l.append(QStringLiteral("Berücksichtigt VJ %1").arg(n));
        }
        l.append(QStringLiteral("Kommentar"));
        return l;
    }();
    return u;
}

const QStringList &TDurchschnittsertragCsv::Spalten()
{
    static const QStringList s = [] {
        QStringList l{QStringLiteral("FRUCHTNR"), QStringLiteral("FRUCHTNAME")};
        for (int n = 1; n <= TDurchschnittsertragObj::AnzahlJahre; ++n) {
            l.append(TDurchschnittsertragObj::jahresName(n, u"FLAECHE"));
            l.append(TDurchschnittsertragObj::jahresName(n, u"ERNTEMENGE"));
            l.append(TDurchschnittsertragObj::jahresName(n, u"IMDURCHSCHNITT"));
        }
        l.append(QStringLiteral("KOMMENTAR"));
        return l;
    }();
    return s;
}

const QString &TDurchschnittsertragCsv::KommentarBlock()
{
    static const QString k = QStringLiteral(
        "* Die Spaltenüberschriften müssen erhalten bleiben damit der Import durchgeführt wird.\r\n"
        "* Beim Import erfolgt KEINE Prüfung auf das Jahr in das importiert wird!\r\n"
        "* Beim Import erfolgt KEINE Prüfung auf N-Kulissen Erträge Ja/Nein !\r\n"
        "* Zeilen mit führendem * gelten als Kommentare und werden ignoriert.\r\n");
    return k;
}

QString TDurchschnittsertragCsv::DateinameVorschlag(qint64 betNr, int wjVon, bool nKulisse)
{
    return praefix(nKulisse) + TBetrieb::BetNr2String(betNr) + u'-' + QString::number(wjVon) + QStringLiteral(".csv");
}

QString TDurchschnittsertragCsv::DateiFilter(bool nKulisse)
{
    return praefix(nKulisse) + QStringLiteral("*.csv");
}

QString TDurchschnittsertragCsv::Text(const TDurchschnittsertragsListe &liste, bool nKulisse)
{
    QString text = KommentarBlock();
    text += Csv::ExportZeile(Ueberschriften()) + QStringLiteral("\r\n");
    for (const TDurchschnittsertragObj *e : liste.GetErtraege(nKulisse)) {
        QStringList zellen;
        for (const QString &s : Spalten())
            zellen.append(zellenText(*e, s));
        text += Csv::ExportZeile(zellen) + QStringLiteral("\r\n");
    }
    return text;
}

void TDurchschnittsertragCsv::Schreibe(const QString &pfad, const TDurchschnittsertragsListe &liste, bool nKulisse)
{
    Textdatei::schreibe(pfad, Text(liste, nKulisse), Textdatei::Ziel::Ansi);
}

TDurchschnittsertragCsv::TLeseErgebnis TDurchschnittsertragCsv::Lies(const QString &pfad, bool nKulisse)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        TLeseErgebnis r;
        r.Fehler = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(QFileInfo(pfad).fileName());
        return r;
    }
    // Endlose Quellen (Pipe, Gerätedatei) lesen nicht ewig: höchstens 16 MB.
    QByteArray daten;
    if (!Textdatei::liesBis(datei, 16 * 1024 * 1024, daten)) {
        TLeseErgebnis r;
        r.Fehler = QStringLiteral("Die Datei %1 ist zu groß für eine Liste der Durchschnittserträge.").arg(QFileInfo(pfad).fileName());
        return r;
    }
    return LiesText(Textdatei::dekodiere(daten, Textdatei::Kodierung::Utf8OderAnsi),
                    QFileInfo(pfad).fileName(), nKulisse);
}

TDurchschnittsertragCsv::TLeseErgebnis TDurchschnittsertragCsv::LiesText(const QString &text, const QString &dateiname,
                                                                         bool nKulisse)
{
    TLeseErgebnis r;
    const QStringList &soll = Ueberschriften();
    r.Fehler = Csv::LiesListeNachsichtig(text, dateiname, QStringLiteral("Durchschnittserträge"), soll,
                                         [&](const QStringList &zellen, int zeile) {
        auto e = std::make_unique<TDurchschnittsertragObj>();
        for (int s = 0; s < AnzahlSpalten; ++s) {
            QString hinweis;
            if (const QString grund = zelleLesen(*e, Spalten()[s], zellen[s], hinweis); !grund.isEmpty())
                return QStringLiteral("Spalte \"%1\": %2").arg(soll[s], grund);
            if (!hinweis.isEmpty())
                r.Hinweise.append(QStringLiteral("Zeile %1, Spalte \"%2\": %3").arg(zeile).arg(soll[s], hinweis));
        }
        e->SetN_Kulisse(nKulisse);
        e->Berechne();
        // Aus großen Werten kann ein unendlicher Durchschnitt werden; der ließe sich weder speichern noch sichern.
        if (!alleZahlenEndlich(*e))
            return QStringLiteral("Die Werte der Frucht \"%1\" ergeben keinen gültigen Durchschnitt.")
                .arg(e->GetValue(QStringLiteral("FRUCHTNAME")).trimmed());
        r.Datensaetze.push_back(std::move(e));
        return QString();
    }, r.Hinweise);
    // Nur übergangene Zeilen: keine Datei mit Erträgen. Mit "überschreiben" ginge sonst die Reihe verloren.
    if (r.Ok() && r.Datensaetze.empty() && !r.Hinweise.isEmpty())
        r.Fehler = QStringLiteral("Durchschnittserträge nicht importiert: Datei %1 hat keine Zeile mit allen %2 Spalten.\r\n")
                       .arg(dateiname)
                       .arg(AnzahlSpalten)
                   + r.Hinweise.join(QStringLiteral("\r\n"));
    if (!r.Ok()) {
        r.Datensaetze.clear();
        r.Hinweise.clear();
    }
    return r;
}

QString TDurchschnittsertragCsv::Importieren(TBetrieb &betrieb, TDM &dm, TLeseErgebnis &&gelesen, bool nKulisse,
                                             bool ueberschreiben)
{
    if (!gelesen.Ok())
        return gelesen.Fehler;
    // Erst die neue Liste bauen und speichern; die alte bleibt bis dahin unberührt.
    TDurchschnittsertragsListe neu;
    for (const TDurchschnittsertragObj *e : betrieb.DurchschnittsErtraege)
        if (!ueberschreiben || e->N_Kulisse() != nKulisse)
            neu.Anfuegen()->CopyFrom(*e);
    const int anzahl = int(gelesen.Datensaetze.size());
    for (auto &e : gelesen.Datensaetze) {
        betrieb.SetDefaultWertFelderInWertListe(*e, true);
        neu.Add(std::move(e));
    }
    gelesen.Datensaetze.clear();

    std::swap(neu, betrieb.DurchschnittsErtraege);
    try {
        betrieb.DurchschnittsErtraegeSpeichern(dm);
    } catch (...) {
        std::swap(neu, betrieb.DurchschnittsErtraege);
        throw;
    }
    QString meldung = QStringLiteral("%1 Durchschnittserträge importiert.").arg(anzahl);
    for (const QString &h : gelesen.Hinweise)
        meldung += QStringLiteral("\r\n") + h;
    return meldung;
}
