/*
 * Holds file dialog settings whose setters store the value first and then call OnChange, if set,
 * so the handler reads the new value; setting an equal value raises it again.
 */
#include "ui/StDialogOptions.h"

void TDialogOptions::Changed()
{
    if (OnChange)
        OnChange();
}

void TDialogOptions::SetDialogType(TDialogType Value)
{
    FDialogType = Value;
    Changed();
}

void TDialogOptions::SetDefaultExt(const QString& Value)
{
    FDefaultExt = Value;
    Changed();
}

void TDialogOptions::SetFilter(const QString& Value)
{
    FFilter = Value;
    Changed();
}

void TDialogOptions::SetSaveTitle(const QString& Value)
{
    FSaveTitle = Value;
    Changed();
}

void TDialogOptions::SetOpenTitle(const QString& Value)
{
    FOpenTitle = Value;
    Changed();
}

void TDialogOptions::SetSaveConfirm(const QString& Value)
{
    FSaveConfirm = Value;
    Changed();
}
