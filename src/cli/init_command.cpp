#include "cli/init_command.h"

#include "core/data/data_folder.h"
#include "core/session/demo_data.h"
#include "core/session/session.h"

#include <QFileInfo>

namespace velquor::cli {

Command initCommand()
{
    Command c;
    c.name = QStringLiteral("init");
    c.usage = QStringLiteral("init [--demo]");
    c.description = QStringLiteral("create the data file; --demo fills it with a sample");
    c.options = {{QStringLiteral("demo"), QStringLiteral("fill the new data file with a sample")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const QString folder = data_folder::resolve(dir);
        const QString path = data_folder::databasePath(folder);
        if (QFileInfo::exists(path))
            return fail(QStringLiteral("数据文件已存在，未覆盖：%1").arg(path));
        auto session = Session::open({folder, true, nullptr});
        if (!session)
            return fail(session.error());
        if (parser.isSet(QStringLiteral("demo")))
            if (Status st = demo_data::fill(**session); !st)
                return fail(st.error());
        print(path);
        return 0;
    };
    return c;
}

} // namespace velquor::cli
