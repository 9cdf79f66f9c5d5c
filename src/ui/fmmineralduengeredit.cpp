#include "ui/fmmineralduengeredit.h"

#include "farm/mineraldungeigen.h"

#include <QLineEdit>

TFmMineralDuengerEigenEdit::TFmMineralDuengerEigenEdit(QWidget *parent, bool anfuegen)
    : TFmEditDialog(parent, anfuegen ? QStringLiteral("Düngemittel anfügen") : QStringLiteral("Mineraldünger bearbeiten:"))
{
    m_name = TextFeld(QStringLiteral("Bezeichnung:"), QStringLiteral("MINERAL_DUENGER_NAME"), 75);
    TextFeld(QStringLiteral("Kürzel:"), QStringLiteral("KUERZEL"), 75);
    const std::pair<const char16_t *, const char16_t *> gehalte[] = {
        {u"N:", u"N"},     {u"NH4N:", u"NH4N"}, {u"P2O5:", u"P2O5"}, {u"K2O:", u"K2O"},
        {u"MgO:", u"MGO"}, {u"CaO:", u"CAO"},   {u"S:", u"S"}};
    for (const auto &[label, wert] : gehalte)
        NumFeld(QString::fromUtf16(label), QString::fromUtf16(wert), QStringLiteral(",.2"), 0.0, 100.0, QStringLiteral("%"));
}

void TFmMineralDuengerEigenEdit::Zeigen(TMineralDungEigen &duenger)
{
    Anzeigen({&duenger});
    SetKontext(duenger.MineralDungName());
}

QString TFmMineralDuengerEigenEdit::Pruefen()
{
    if (m_name->text().trimmed().isEmpty())
        return QStringLiteral("Bitte eine Bezeichnung für den Dünger eingeben.");
    return {};
}
