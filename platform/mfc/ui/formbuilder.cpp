// libqmfcforms.so: the form builder (see formbuilder.h).
#include "platform/mfc/ui/formbuilder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QUiLoader>
#include <QWidget>

namespace {
class FormLoader : public QUiLoader {
public:
    qmfc::CustomWidgetFactory custom = nullptr;

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        if (QWidget* w = custom ? custom(className, parent) : nullptr) {
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

// One loader per process (forms are loaded on the GUI thread), never destroyed: the host and every
// module with its own copy of the window layer share it. Forms use Qt's widgets and the caller's
// (createWidget above), never designer plugins: a loader loads every plugin of the plugin folders'
// "designer" folder as it is made, and with them libraries the console never uses (Qt Quick, QML),
// which made every start slow and large. So it is made while the library paths are empty.
FormLoader& TheFormLoader()
{
    static FormLoader* loader = [] {
        const QStringList paths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({});
        auto* made = new FormLoader;
        QCoreApplication::setLibraryPaths(paths);
        made->clearPluginPaths();
        return made;
    }();
    return *loader;
}
} // namespace

extern "C" Q_DECL_EXPORT QWidget* QmfcBuildForm(const QByteArray& data, QWidget* parent, QString* error,
                                                qmfc::CustomWidgetFactory custom)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    FormLoader& loader = TheFormLoader();
    loader.custom = custom;
    QWidget* form = loader.load(&buffer, parent);
    loader.custom = nullptr;
    if (!form && error) *error = loader.errorString();
    return form;
}
