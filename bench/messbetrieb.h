// Bausteine der künstlichen Betriebe, die die Messungen erzeugen: Schläge mit Bodenprobe und Kulturen, Gaben und
// die erweiterte Schlagliste, aus der Betriebs- und Schlagimport lesen. Die Schläge werden direkt an die Listen
// angehängt statt über NeuerSchlag und die Get...FuerSchlag der Listen: gemessen wird, was danach kommt.
#pragma once

#include "config/pfade.h"
#include "exchange/schlagexport.h"
#include "farm/betrieb.h"
#include "storage/datenmodul.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace Messbetrieb {

// Eine neue eingebettete Datenbank im Ordner der Messung, mit den Konfigurationsdateien neben dem Programm.
inline std::unique_ptr<TDM> Datenbank(const QTemporaryDir &ordner)
{
    TSystempfade::SetProgDirFuerTests(QCoreApplication::applicationDirPath());
    TVerbindungsAngaben a;
    a.Lokal = true;
    a.Datenbank = ordner.filePath(QStringLiteral("bench.fdb"));
    a.Passwort = QStringLiteral("wolmet");
    return std::make_unique<TDM>(a);
}

inline TWirtschaftsDung *Guelle(TBetrieb &b, const QString &name = QStringLiteral("Rindergülle"))
{
    TWirtschaftsDung *guelle = b.OrgDungVerfuegbar.NeuerDung();
    guelle->SetBezeichnung(name);
    guelle->SetValueFloat(QStringLiteral("N"), 4);
    return guelle;
}

// Schlag i (FLIK und Antragsnummer aus i) mit einer Bodenprobe und den ersten kulturen von Winterweizen, Senf
// (Zwischenfrucht) und Silomais.
inline TSchlag *SchlagMitKulturen(TBetrieb &b, int i, int kulturen)
{
    static const QString namen[3] = {QStringLiteral("Winterweizen"), QStringLiteral("Senf"), QStringLiteral("Silomais")};
    static const int nummern[3] = {1, 101, 5};
    TSchlag *s = b.Schlaege.Anfuegen();
    s->SetID(i);
    s->SetName(QStringLiteral("Schlag %1").arg(i));
    s->SetFLIK(QStringLiteral("DESHLI%1").arg(i, 10, 10, QLatin1Char('0')));
    s->SetFlaechenAntragsNr(QString::number(i));
    s->SetFlaeche(1 + i % 17);
    TBodenProbe *p = b.BodenProben.Anfuegen();
    p->SetSchlag_ID(i);
    p->SetP2O5(10 + i % 9);
    p->SetValueFloat(QStringLiteral("PHWERT"), 6.2);
    p->SetValue(QStringLiteral("BODENART"), QStringLiteral("sL"), u'S');
    for (int k = 0; k < kulturen && k < 3; ++k) {
        TFrucht *f = b.Fruechte.Anfuegen();
        f->SetSchlag_ID(i);
        f->SetFrucht_ID(k + 1);
        f->SetFruchtNr(nummern[k]);
        f->SetValue(QStringLiteral("FRUCHTNAME"), namen[k], u'S');
        f->SetValueFloat(QStringLiteral("ERNTEMENGE"), 80);
    }
    return s;
}

// Geplante Gaben auf eine Kultur: 20 m³/ha Gülle und 2 dt/ha KAS.
inline void GuelleGabe(TBetrieb &b, int schlag, int frucht, const TWirtschaftsDung &guelle)
{
    TWirtschaftsDungZuteilung *o = b.OrgDungZuteilung.NeueZuteilung();
    o->SetValueInt(QStringLiteral("SCHLAG_ID"), schlag);
    o->SetFrucht_ID(frucht);
    o->SetDung_ID(guelle.ID());
    o->SetMenge(20);
}

inline void KasGabe(TBetrieb &b, int schlag, int frucht)
{
    TMineralDungZuteilung *m = b.MinDungZuteilung.NeueZuteilung();
    m->SetValueInt(QStringLiteral("SCHLAG_ID"), schlag);
    m->SetValueInt(QStringLiteral("FRUCHT_ID"), frucht);
    m->SetValue(QStringLiteral("BEZEICHNUNG"), QStringLiteral("KAS"), u'S');
    m->SetValueFloat(QStringLiteral("MENGE"), 2);
    m->SetValueFloat(QStringLiteral("N"), 27);
}

// Die erweiterte Schlagliste aller Schläge; mit Betriebsnummer auch mit dem Betriebskopf des Betriebsimports.
inline QByteArray Schlagliste(TBetrieb &b, qint64 betNrImKopf)
{
    b.Schlaege.GenSchlagIdentifier();
    std::vector<const TSchlag *> schlaege;
    for (const TSchlag *s : b.Schlaege)
        schlaege.push_back(s);
    QStringList zeilen;
    if (betNrImKopf > 0)
        zeilen = QStringList{QStringLiteral("InVekoS-Nr;%1;;").arg(betNrImKopf), QStringLiteral("Düngejahr;2025;;"),
                             QStringLiteral("Betrieb;Messhof;;")};
    zeilen += Schlagexport::Zeilen(b, schlaege, true);
    return zeilen.join(QStringLiteral("\r\n")).toUtf8();
}

} // namespace Messbetrieb
