// What a pupil does before a save, in the real program in a tmux pane: the About box, a whole
// test of 75 questions, then the record card with the pupil's name typed on it.
#pragma once

#include "support/program_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Drives the pane one screen at a time, waiting for the expected text before going on, and leaves
// it on the record card, where F9 saves. A failed wait returns from this function only, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to stop their own test.
inline void test_then_card(const ProgramPane& pane, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Appuyer sur la Barre d'Espacement", 24));
    pane.keys("Space");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Fiche", 24));
    pane.keys("0"); // no pauses
    pane.keys("F8");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Fichier: KORVANE.SCR", 12));
    pane.keys("F6");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Saisir le Nom  F1 Aide", 24));
    pane.text(name);
    pane.keys("Enter");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Écriture", 24));
    // F9 starts a test from the main menu but saves on the record card, so the card is left first.
    pane.keys("F5");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Fiche", 24));
    pane.keys("F9");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Test portant sur:"));
    pane.keys("1");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Longueur du Test:"));
    pane.keys("1");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Le 1er", 24));
    for (int question = 1; question <= 75; ++question) {
        // Read before the key is sent, to tell the next question from this one. The answer is 1,
        // right or wrong.
        const std::string sentence = pane.screen()[6];
        pane.keys("1");
        ASSERT_TRUE(pane.wait_until([&](const std::vector<std::string>& rows) {
            if (rows[6] != sentence) {
                return true;
            }
            // Question 75 has no successor, so the end notice also ends the wait.
            for (const std::string& line : rows) {
                if (line.find("Ce Test est Terminé !") != std::string::npos) {
                    return true;
                }
            }
            return false;
        })) << "question "
            << question << " on\n"
            << pane.screen_text();
    }
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Appuyer sur la Barre d'Espacement", 24));
    pane.keys("Space");
    // Without this wait, the next one could match the earlier prompt, still on screen.
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("points sur 75"));
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Appuyer sur la Barre d'Espacement", 24));
    pane.keys("Space");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Fiche", 24));
    pane.keys("F8");
    ASSERT_NO_FATAL_FAILURE(pane.expect_screen("Fichier: KORVANE.SCR", 12));
}
