// The baseline of the editor's start measurement: a bare Qt window holding one QsciScintilla. The
// process ends at the window's first paint.
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <Qsci/qsciscintilla.h>

namespace {

class TFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            _exit(0);
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QWidget Window;
    auto* Layout = new QVBoxLayout(&Window);
    Layout->addWidget(new QsciScintilla(&Window));
    Window.resize(677, 428);
    TFirstPaint Filter;
    Window.installEventFilter(&Filter);
    Window.show();
    return Application.exec();
}
