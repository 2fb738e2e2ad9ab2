// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <string>
#include <vector>

#include "document/TavrolinDoc.h"
#include "support/TestFrontEnd.h"

// A project on disk (list, message, status file) opened in a document with recording front
// ends. Flags gives the status file's first bytes: one per record.
class ViewsProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Doc.SetPrompt(&Prompt);
        Doc.SetMainWindow(&Window);
    }

    static std::string ListOf(int records) {
        std::string list = "First\tLast\tEmail\n";
        for (int i = 0; i < records; ++i)
            list += "F" + std::to_string(i) + "\tL" + std::to_string(i) + "\tp" +
                    std::to_string(i) + "@example.com\n";
        return list;
    }

    bool OpenProject(const std::string& list, const std::vector<std::uint8_t>& flags = {},
                     const std::string& subject = "Hello",
                     const std::string& body = "Dear [[First]],\r\nSee you.\r\n",
                     int emailField = 2) {
        Dir.Write("list.txt", list);
        Dir.Write("news.txt", "To: \nFrom:  \nSubject: " + subject + "\nAttachment: \n" + body);
        std::string status(kStatusFileSize, '\0');
        for (std::size_t i = 0; i < flags.size(); ++i)
            status[i] = static_cast<char>(flags[i]);
        Dir.Write("news.prh", status);
        // The field is kept by its name too, the name of ListOf's field at that place.
        const char* const names[] = {"First", "Last", "Email"};
        const std::string name = emailField >= 0 && emailField < 3 ? names[emailField] : "";
        const std::string project =
            Dir.Write("news.prj",
                      "[Settings]\nMessageFile=news.txt\nDBFile=list.txt\nDBFileType=0\n"
                      "EmailFieldString=" +
                          name + "\nEmailFieldIndex=" + std::to_string(emailField) +
                          "\nHelperFile=news.prh\nLastIndexSent=0\n");
        if (!Doc.OpenProject(project))
            return false;
        Doc.SetModifiedFlag(false);
        return true;
    }

    CTempDir Dir;
    CScriptedPrompt Prompt;
    CRecordingMainWindow Window;
    CTavrolinDoc Doc;
};

inline bool SameColour(QRgb pixel, QColor colour) {
    return QColor(pixel).rgb() == colour.rgb();
}

// Whether any pixel of the area has the colour.
inline bool AreaHasColour(const QImage& image, const QRect& area, QColor colour) {
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (SameColour(image.pixel(x, y), colour))
                return true;
    return false;
}
