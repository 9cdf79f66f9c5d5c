#pragma once

// Der Planungs-Beispielbetrieb (testbetrieb.h) als Betriebsjahr 4711/20240701 in der Datenbank eines frischen
// Heimatordners: kamvero-cli legt das Betriebsjahr an, der Test schreibt die Listen direkt.
#include "storage/dbtesthilfe.h"

#include "cli_hilfe.h"
#include "config/progini.h"
#include "planning/zuteilungspflege.h"
#include "testbetrieb.h"

#include <functional>

class TCliPlanungsbetrieb : public ::testing::Test
{
protected:
    // anpassen ändert den Beispielbetrieb vor dem Speichern.
    void Anlegen(const std::function<void(TBetrieb &)> &anpassen)
    {
        ASSERT_TRUE(home.isValid());
        const CliErgebnis anlegen = starte({QStringLiteral("betrieb-anlegen"), QStringLiteral("4711"),
                                            QStringLiteral("20240701"), QStringLiteral("Testhof")});
        ASSERT_EQ(anlegen.rc, 0) << anlegen.err.toStdString();
        TVerbindungsAngaben a;
        a.Lokal = true;
        a.Datenbank = home.path() + QStringLiteral("/Documents/Velmora/Datenbank/Velmora.fdb");
        a.Passwort = QStringLiteral("wolmet");
        TSystempfade::SetProgDirFuerTests(QStringLiteral(KAMVERO_BIN_DIR));
        TDM dm(a);
        auto b = Planungstest::Beispielbetrieb();
        anpassen(*b);
        b->SchlaegeSpeichern(dm);
        b->BodenuntersuchungSpeichern(dm);
        b->MinDungZuteilungSpeichern(dm);
        TZuteilungsPflege::OrgDungSpeichern(*b, dm);
    }

    CliErgebnis starte(const QStringList &argumente) { return starteCli(argumente, home.path()); }

    QTemporaryDir home;
};
