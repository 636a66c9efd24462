% Writes every reference table of tests/data/vector from this folder.
matrix
neighbours
leslie
diffusion
grid_cells
rotation
