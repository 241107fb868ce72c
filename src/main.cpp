// Program start.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel placeholder("Marquetel");
    placeholder.resize(610, 450);
    placeholder.show();
    return app.exec();
}
