#!/bin/sh
# Draws the three banner logos (130 x 22 pixels, 24-bit BMP) with ImageMagick:
# plain shapes, no lettering. Run from this folder after changing a design;
# the pictures are kept in git.
set -eu

# The maker's own: a white wave running into a spectrum bar chart, on the banner blue.
convert -size 130x22 xc:'#0080FF' \
  -fill none -stroke white -strokewidth 2 \
  -draw "path 'M 2,11 C 10,0 18,0 26,11 S 42,22 50,11 S 66,0 74,11'" \
  -stroke none -fill white \
  -draw "rectangle 82,15 86,20" -draw "rectangle 90,5 94,20" -draw "rectangle 98,10 102,20" \
  -draw "rectangle 106,2 110,20" -draw "rectangle 114,12 118,20" -draw "rectangle 122,16 126,20" \
  BMP3:logo_ombra.bmp

# First partner edition: a ring with a red dot and a bar, dark on white.
convert -size 130x22 xc:white \
  -fill none -stroke '#202020' -strokewidth 2 -draw "circle 11,11 11,3" \
  -stroke none -fill '#C03020' -draw "circle 11,11 11,8" \
  -fill '#202020' -draw "rectangle 26,9 126,13" \
  BMP3:logo_dorval.bmp

# Second partner edition: grey steps rising and falling on white.
convert -size 130x22 xc:white -fill '#808080' \
  -draw "rectangle 2,14 20,19" -draw "rectangle 24,8 42,19" -draw "rectangle 46,2 64,19" \
  -draw "rectangle 68,8 86,19" -draw "rectangle 90,14 108,19" \
  BMP3:logo_orbel.bmp
