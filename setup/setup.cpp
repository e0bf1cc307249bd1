// rsetup (being written).
