% The result columns of a state of the given size, in MATLAB's column-major order:
% N(1), N(2), ... for a vector, A(1,1), A(2,1), ... for a matrix.
function names = element_names(name, rows, cols)
  names = {};
  for j = 1:cols
    for i = 1:rows
      if cols == 1
        names{end + 1} = sprintf('%s(%d)', name, i);
      else
        names{end + 1} = sprintf('%s(%d,%d)', name, i, j);
      end
    end
  end
end
