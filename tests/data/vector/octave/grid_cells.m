% tests/data/vector/grid.ini: a 4 by 5 grid, logistic growth and exchange with four neighbours.
% The solver sees the matrix as one column, in MATLAB's column-major order.
r = [0.5 0.5 0.5 0.5 0.5; 0.4 0.4 0.4 0.4 0.4; 0.3 0.3 0.3 0.3 0.3; 0.2 0.2 0.2 0.2 0.2];
D = 0.1;
A0 = [0.1 0.2 0.3 0.4 0.5; 0.5 0.4 0.3 0.2 0.1; 0.9 0.1 0 0.1 0.1; 0 0.2 0.8 0.2 0];
rhs = @(A) r.*A.*(1-A) + D*(A([2:end end],:) + A([1 1:end-1],:) + A(:,[2:end end]) + A(:,[1 1:end-1]) - 4*A);
f = @(t, y) reshape(rhs(reshape(y, 4, 5)), [], 1);
names = [element_names('A', 4, 5), {'cover'}, element_names('rowcover', 4, 1)];
% the mean cover of the grid, then of each row
means = @(Y) [sum(Y, 2)/20, reshape(sum(reshape(Y', 4, 5, []), 2)/5, 4, [])'];
[T, Y] = skizza_fixed('rk4', f, 0, 10, 40, 0.01, A0(:));
write_table('../grid_rk4.csv', names, T, [Y, means(Y)]);
[T, Y] = reference_ode45(f, 0, 10, 40, A0(:));
write_table('../grid_ode45.csv', names, T, [Y, means(Y)]);
