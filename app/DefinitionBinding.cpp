#include "app/DefinitionBinding.h"

#include <array>

namespace {

using D = TStGatewayDefinition;

constexpr std::array Texts {
    TTextBinding { "edtTitle", "Main", "Title", &D::Title },
    TTextBinding { "edtAuthor", "Main", "Author", &D::Author },
    TTextBinding { "edtEmail", "Main", "Email", &D::Email },
    TTextBinding { "edtDate", "Main", "Date", &D::Date },
    TTextBinding { "edtUnique", "Main", "UniqueName", &D::UniqueName },
    TTextBinding { "edtUrl", "Main", "GateURL", &D::GateURL },
    TTextBinding { "edtPost", "Main", "PostParams", &D::PostParams },
    TTextBinding { "edtFormat", "Email", "Format", &D::EmailFormat },
    TTextBinding { "edtSubstNormal", "Substs", "Normal", &D::SubstNormal },
    TTextBinding { "edtSubstDisplay", "Substs", "Display", &D::SubstDisplay },
    TTextBinding { "edtTimeout", "Messages", "Timeout", &D::Timeout },
};

constexpr std::array Numbers {
    TNumberBinding { "edtMaxLength", "Main", "MaxLength", &D::MaxLength },
    TNumberBinding { "edtMsgLength", "Main", "MessageLength", &D::MessageLength },
    TNumberBinding { "edtFormIndex", "Main", "FormIndex", &D::FormIndex },
    TNumberBinding { "edtRepeat", "Main", "Repeat", &D::Repeat },
    TNumberBinding { "edtEmailLength", "Email", "MessageLength", &D::EmailMessageLength },
};

constexpr std::array Options {
    TOptionBinding { "chkAutoMail", "Capabilities", "AutoReplyMail", &D::AutoReplyMail },
    TOptionBinding { "chkConfirmMail", "Capabilities", "ConfirmMail", &D::ConfirmMail },
    TOptionBinding { "chkMessageType", "Capabilities", "MessageType", &D::MessageType },
};

} // namespace

std::span<const TTextBinding> TextBindings() { return Texts; }
std::span<const TNumberBinding> NumberBindings() { return Numbers; }
std::span<const TOptionBinding> OptionBindings() { return Options; }
