/*
 * Runs a modal TStXmlEdit whose one field is a list combo. Chosen starts at -1 and is written in
 * OnSetValues, which Execute calls after the dialog was accepted, so a cancelled dialog returns
 * -1.
 */
#include "dialogs/StSelectFromList.h"

#include "base/StrUtils.h"
#include "dialogs/StXmlEdit.h"

int SelectFromListDialog(std::string_view Title, const TStringList& List)
{
    int Chosen = -1;
    TStXmlEdit Edit;
    Edit.SetName("sysSelectFromList");
    Edit.EditMode = emNone;
    Edit.Title = std::string(Title);
    // The title sits in a double-quoted attribute, which cannot hold a double quote.
    Edit.Fields.Add(
        ReplaceAll("<combo title=\"%s\" id=\"c\" subtype=\"list\">", "%s", ReplaceAll(Title, "\"", "'")));
    Edit.OnGetCombo = [&List](TStXmlEdit&, const std::string&, TEditParams&, TStringList& Values) {
        Values.Assign(List);
    };
    // The field has no value text, so PutInitialValue goes by this index.
    Edit.OnGetValues = [](TStXmlEdit&, TEditParams& Params) { Params.FieldById("c").ItemIndex = 0; };
    Edit.OnSetValues
        = [&Chosen](TStXmlEdit&, TEditParams& Params) { Chosen = Params.FieldById("c").ItemIndex; };
    Edit.Execute(emNone);
    return Chosen;
}
