/*
 * Asks for a file name to open or save, with a picture preview when the options call for images.
 * Execute either takes an answer stored beforehand or builds a Qt dialog, has Setup configure it
 * and runs it. The caller's FileName is the starting selection and is overwritten only on success.
 */
#include "ui/StFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

// Two levels: the outer value says that an answer is waiting, the inner one is the name, or
// nothing for a cancelled dialog.
std::optional<std::optional<QString>> TStFileDialog::NextFileName;
// Counts calls of Execute, including those answered without a window.
int TStFileDialog::Shown = 0;

namespace {

const QString ImageFilter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.xpm *.ico)");

// A picture dialog shows the highlighted file beside the list.
void AddPreview(QFileDialog& dialog)
{
    // A native dialog has no Qt layout to extend. The option therefore comes before layout() is
    // asked for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* layout = qobject_cast<QGridLayout*>(dialog.layout());
    if (!layout)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("imgPreview"));
    preview->setFixedSize(160, 160);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // columnCount() is the first free column, so the preview stands to the right of what is
    // already there.
    layout->addWidget(preview, 1, layout->columnCount(), 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
        const QPixmap picture(path);
        // A file that cannot be read as a picture, or a folder, clears the preview instead of
        // leaving the last picture.
        preview->setPixmap(picture.isNull()
                ? QPixmap()
                : picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

} // namespace

void TStFileDialog::Setup(
    QFileDialog& Dialog, TFileDialogKind Kind, const TDialogOptions& Options, const QString& FileName)
{
    const bool open = Kind == TFileDialogKind::fdOpen;
    Dialog.setWindowTitle(open ? Options.OpenTitle() : Options.SaveTitle());
    Dialog.setObjectName(open ? QStringLiteral("dlgOpen") : QStringLiteral("dlgSave"));
    Dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    Dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    Dialog.setDefaultSuffix(Options.DefaultExt());
    Dialog.setSizeGripEnabled(true);
    const bool image = Options.DialogType() == TDialogType::dtImage;
    // A filter from the options wins; the built-in picture filter serves only an image dialog
    // without one.
    if (!Options.Filter().isEmpty())
        Dialog.setNameFilter(QtFilter(Options.Filter()));
    else if (image)
        Dialog.setNameFilter(ImageFilter);
    if (image)
        AddPreview(Dialog);
    if (!FileName.isEmpty())
        Dialog.selectFile(FileName);
}

// Turns "Text|*.txt;*.log|All|*.*" into "Text (*.txt *.log);;All (*.*)". Parts are read in pairs,
// and a last label without a pattern is dropped.
QString TStFileDialog::QtFilter(const QString& Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return result.join(QStringLiteral(";;"));
}

// "report" with "txt" gives "report.txt", while "report.doc" stays as it is.
QString TStFileDialog::WithDefaultExt(const QString& Name, const QString& DefaultExt)
{
    if (Name.isEmpty() || DefaultExt.isEmpty() || !QFileInfo(Name).suffix().isEmpty())
        return Name;
    return Name + QLatin1Char('.') + DefaultExt;
}

bool TStFileDialog::Execute(
    QWidget* Parent, TFileDialogKind Kind, const TDialogOptions& Options, QString& FileName)
{
    ++Shown;
    if (NextFileName) {
        // Copied before the reset, so a stored answer serves one call only and the next call shows
        // a real dialog.
        const std::optional<QString> answer = *NextFileName;
        NextFileName.reset();
        if (!answer || answer->isEmpty())
            return false;
        FileName = WithDefaultExt(*answer, Options.DefaultExt());
        return true;
    }
    QFileDialog dialog(Parent);
    Setup(dialog, Kind, Options, FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}
