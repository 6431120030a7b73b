// Korvi with an operator who logs in as the administrator and closes the main window the moment it is
// shown, before the rest of the start-up has run, and confirms the close. Prints "operator: closed" once
// the close is confirmed; the program must then end by itself.
#include "app/KorviMain.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CLoginDlg.h"

#include "WhenShown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

#include <cstdio>

namespace {

// Closes the main window from the first event processed after it is shown.
class EarlyClose : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<CKorviMainWidget*>(watched);
        if (event->type() != QEvent::Show || window == nullptr)
            return false;
        qApp->removeEventFilter(this);
        whenShown([] { return QApplication::activeModalWidget(); },
                  [](QWidget* box) {
                      for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                          if (button->text() == QStringLiteral("Yes") && button->isVisible()) {
                              std::printf("operator: closed\n");
                              std::fflush(stdout);
                              button->click();
                          }
                  });
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

int main(int, char* argv[])
{
    int programArgc = 1;
    return KorviMain(programArgc, argv, [] {
        qApp->installEventFilter(new EarlyClose(qApp));
        whenShown([] { return QApplication::activeModalWidget(); },
                  [](QWidget* widget) {
                      auto* login = qobject_cast<CLoginDlg*>(widget);
                      if (login == nullptr)
                          return;
                      login->passwordEdit()->setText(QStringLiteral("qorvu"));
                      login->acceptButton()->click();
                  });
    });
}
