/*
 * Checks that displayPath drops a leading /Volumes/ and leaves other paths alone. The prefix must
 * match in case and include its closing slash, so /Volumes by itself is kept.
 */
#include "core/text/DisplayPath.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(DisplayPath, OnlyALeadingVolumesFolderIsLeftOut)
{
    const struct {
        const char *path, *shown;
    } cases[] = {
        {"/Volumes/Daten/Firma/", "Daten/Firma/"},
        {"/Volumes/", ""},
        {"/home/anna/Orvidan/Firma 1/", "/home/anna/Orvidan/Firma 1/"},
        {"/mnt/Volumes/Daten", "/mnt/Volumes/Daten"},
        {"/volumes/Daten", "/volumes/Daten"},
        {"/Volumes", "/Volumes"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayPath(QString::fromUtf8(c.path)).toStdString(), c.shown);
}
