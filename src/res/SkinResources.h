#pragma once
// The skin bitmaps compiled into the program (generated at build time by tools/skingen).

// Makes every skin bitmap loadable by its resource number; call once at start-up.
void RegisterSkinResources();
