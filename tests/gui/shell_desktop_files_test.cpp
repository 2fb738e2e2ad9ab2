// SPDX-License-Identifier: GPL-3.0-or-later
// The files that tell the desktop how to open a project with the program: the desktop entry
// and the shared-mime-info package. They must agree with each other.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

struct CMimeType {
    QString Type;
    QStringList Globs;
    QString Icon;
};

std::vector<CMimeType> ReadMimePackage(const QString& path) {
    std::vector<CMimeType> types;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"mime-type")
            types.push_back({attributes.value("type").toString(), {}, {}});
        else if (xml.name() == u"glob" && !types.empty())
            types.back().Globs << attributes.value("pattern").toString();
        else if (xml.name() == u"icon" && !types.empty())
            types.back().Icon = attributes.value("name").toString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return types;
}

}  // namespace

TEST(DesktopFilesTest, EntryOpensTheProjectTypeThatTheMimePackageDeclares) {
    const QDir res(QStringLiteral(TAVROLIN_SOURCE_DIR "/res"));
    const QStringList entries = res.entryList({"*.desktop"});
    ASSERT_EQ(entries.size(), 1);
    QSettings entry(res.filePath(entries.front()), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    const QString exec = entry.value("Exec").toString();
    const QStringList mimeTypes = entry.value("MimeType").toString().split(';', Qt::SkipEmptyParts);

    EXPECT_TRUE(exec.split(' ').contains("%f")) << "the file to open is not handed over";

    const std::vector<CMimeType> declared = ReadMimePackage(res.filePath("tavrolin-mime.xml"));
    const auto project = std::find_if(declared.begin(), declared.end(), [](const CMimeType& t) {
        return t.Type == "application/x-tavrolin-project";
    });
    ASSERT_NE(project, declared.end());
    EXPECT_EQ(project->Globs, QStringList{"*.prj"});
    // The name icon themes look up for the type when a desktop ignores <icon>.
    EXPECT_EQ(project->Icon, "application-x-tavrolin-project");
    EXPECT_TRUE(mimeTypes.contains(project->Type));
    // Besides, "*.prj" is given to text/plain only, so that other .prj files are sniffed.
    for (const CMimeType& other : declared) {
        if (other.Type == project->Type)
            continue;
        EXPECT_EQ(other.Type, "text/plain");
        EXPECT_EQ(other.Globs, QStringList{"*.prj"}) << other.Type.toStdString();
    }
}
