// The page script of a help site: written with the page style.
