#include <QtTest>
class X : public QObject { Q_OBJECT private Q_SLOTS: void f() { QVERIFY(true); } };
QTEST_MAIN(X)
#include "tst_settings.moc"
