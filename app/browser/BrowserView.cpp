// The test tab's browser view, in a library of its own: the browser engine is large, and the
// editor loads it only when the test tab is first shown, so that it starts quickly and small.
#include <QUrl>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget* CreateBrowserView(QWidget* Parent) { return new QWebEngineView(Parent); }
