#!/usr/bin/env bash
# The real program in a terminal: About box, then the main menu and the viewer driven by every
# key they answer to; Ctrl+End quits with the terminal given back and status 11.
source "$(dirname "$0")/lib.sh"

start_pane ./korvane
wait_for_text "Barre d'Espacement"
wait_for_text "V\. 1\.00"
tm send-keys Space
wait_for_main_menu

# The selection runs along the ring of ten bar entries.
wait_for_highlight 0 "Aide"
tm send-keys Right
wait_for_highlight 0 "Calme"
tm send-keys Left Left
wait_for_highlight 24 "Score"
tm send-keys Home
wait_for_highlight 0 "Aide"
tm send-keys End
wait_for_highlight 24 "Score"
tm send-keys Up
wait_for_highlight 0 "Retour"
tm send-keys Down
wait_for_highlight 24 "Score"
tm send-keys PPage
wait_for_highlight 0 "Retour"
tm send-keys NPage
wait_for_highlight 24 "Score"
tm send-keys Home
wait_for_highlight 0 "Aide"

# F1 help, F4 About, each closed by Space; F2 names the other sound mode; F3 the other palette.
tm send-keys F1
wait_for_text "Barre d.Espacement"
tm send-keys Space
wait_for_main_menu
tm send-keys F4
wait_for_text "Barre d'Espacement"
tm send-keys Space
wait_for_main_menu
tm send-keys F2
wait_for_text "F2  Bruit"
tm send-keys F2
wait_for_text "F2  Calme"
tm send-keys F3
wait_for_text "F3  Couleurs"
tm send-keys F3
wait_for_text "F3  Noir/Blanc"

# Ins and Del are not main-menu keys: rejected, they open its help page.
tm send-keys IC
wait_for_text "Barre d.Espacement"
tm send-keys Space
wait_for_main_menu

# Escape and F5 ask before leaving; N stays.
tm send-keys Escape
wait_for_text "pour OUI"
tm send-keys n
wait_for_main_menu
tm send-keys F5
wait_for_text "pour OUI"
tm send-keys N
wait_for_main_menu

# The Guide viewer: F6-F9, Space, Del and Ins turn pages.
tm send-keys F6
wait_for_text "Page: +1 sur 10"
tm send-keys F6
wait_for_text "Page: +2 sur 10"
tm send-keys F7
wait_for_text "Page: +1 sur 10"
tm send-keys F9
wait_for_text "Page: 10 sur 10"
tm send-keys F8
wait_for_text "Page: +1 sur 10"
tm send-keys DC
wait_for_text "Page: +2 sur 10"
tm send-keys Space
wait_for_text "Page: +3 sur 10"
tm send-keys IC
wait_for_text "Page: +2 sur 10"
tm send-keys End
wait_for_highlight 24 "Impression"
tm send-keys Left Enter
wait_for_text "Page: 10 sur 10"
tm send-keys Escape
wait_for_main_menu

# The Lesson viewer, left with F5.
tm send-keys F7
wait_for_text "Page: +1 sur 15"
tm send-keys F7
wait_for_text "Page: 15 sur 15"
tm send-keys F5
wait_for_main_menu

# Alt with a letter (an Escape and the letter in one write) is a key no screen accepts: the
# screen's help page, never Escape's way out and then the letter.
tm send-keys F6
wait_for_text "Page: +1 sur 10"
tm send-keys M-l
wait_for_text "Barre d.Espacement"
tm send-keys Space
wait_for_text "Page: +1 sur 10"
tm send-keys Escape
wait_for_main_menu
tm send-keys M-x
wait_for_text "Barre d.Espacement"
lacks "pour OUI" || fail "Alt+X asked to quit"
tm send-keys Space
wait_for_main_menu

tm send-keys C-End
expect_clean_end 11
shows "Les auteurs vous remercient d'avoir utilisé ce programme\." || fail "no farewell"
